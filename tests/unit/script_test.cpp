// The script format: its parse and the errors it names by line, the raw
// escapes both ways, the expectations, the step line, the JUnit report and
// the journal entries (which must parse back as the steps they record).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "protocol/frames.h"
#include "script/escapes.h"
#include "script/journal_entry.h"
#include "script/judge.h"
#include "script/junit.h"
#include "script/report.h"
#include "script/script.h"
#include "script/step_cache.h"

namespace ecf::script {
namespace {

// A one-byte string of the escape character, used to build raw bytes. EncodeRaw writes it as "\e".
const std::string kEsc(1, ecf::kEsc);

// A byte order mark and CRLF line ends are taken, and blank and comment lines make no step. Each
// expect line joins the step before it, even past a comment. Fourteen lines thus give eight steps:
// clock, port, handshake, the "01" step, raw, and three captures.
TEST(ScriptParse, EveryStepKind) {
  const ParseResult parsed = ParseScript(
      "\xEF\xBB\xBF# a coupon\r\n"
      "\n"
      "  --today 14/12/2023 --now 10:20:30\n"
      "port 2\n"
      "handshake xon\n"
      "01 EdCodigo=123 EdDescricao=\"CAF\xC3\x89 \\\"BOM\\\"\" 'EdTexto=a  b' @EdQtde\n"
      "expect +0000\n"
      "  # comments between a step and its expectations are fine\n"
      "expect reply ^\\.\\+\n"
      "raw \\e.13#}\n"
      "expect silent\n"
      "capture 15 1 40 lines >= 43 to out.txt\n"
      "capture 16 01/12/2023 141223 lines 5\n"
      "capture 13\n",
      "a.ecf");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].Text();
  const auto& s = parsed.script.steps;
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[0].kind, StepKind::Clock);
  EXPECT_EQ(s[0].line, 3);
  ASSERT_TRUE(s[0].today && s[0].now);
  EXPECT_EQ(s[0].today->year, 2023);
  EXPECT_EQ(s[0].now->minute, 20);
  EXPECT_EQ(s[1].port, 2);
  EXPECT_TRUE(s[2].xonXoff);
  EXPECT_EQ(s[3].number, "01");
  EXPECT_EQ(s[3].actions,
            (std::vector<std::string>{"EdCodigo=123", "EdDescricao=CAF\xC3\x89 \"BOM\"", "EdTexto=a  b", "@EdQtde"}));
  ASSERT_EQ(s[3].expectations.size(), 2u);
  EXPECT_EQ(s[3].expectations[0].status, "+0000");
  EXPECT_EQ(s[3].expectations[1].kind, Expectation::Kind::Reply);
  EXPECT_EQ(s[4].bytes, kEsc + ".13#}");
  EXPECT_TRUE(s[4].actions.empty());  // nothing kept from the step read before it
  ASSERT_EQ(s[4].expectations.size(), 1u);
  EXPECT_EQ(s[4].expectations[0].kind, Expectation::Kind::Silent);
  EXPECT_TRUE(s[5].expectations.empty());
  // Capture ranges are padded into the same command that CaptureByReductions builds from padded
  // values. "lines >= 43" sets atLeast with 43, and "to" names the file.
  EXPECT_EQ(s[5].bytes, CaptureByReductions("0001", "0040"));
  EXPECT_TRUE(s[5].atLeast);
  EXPECT_EQ(*s[5].lines, 43);
  EXPECT_EQ(s[5].file, "out.txt");
  // A date range may mix the DD/MM/AAAA and DDMMAA forms.
  EXPECT_EQ(s[6].bytes, CaptureByDates("011223", "141223"));
  EXPECT_FALSE(s[6].atLeast);
  EXPECT_TRUE(s[6].file.empty());
  EXPECT_EQ(s[7].bytes, CaptureLeituraX());
  // "capture 13" without a lines clause leaves the count unset.
  EXPECT_FALSE(s[7].lines);
}

TEST(ScriptParse, EveryErrorNamedByItsLine) {
  const ParseResult parsed = ParseScript(
      "expect +0000\n"  // 1: nothing to expect of
      "17\n"
      "expect +00\n"                // 3
      "expect reply (\n"            // 4
      "raw \\q\n"                   // 5
      "raw\n"                       // 6
      "port 6\n"                    // 7
      "handshake rts\n"             // 8
      "capture 15 12345 1\n"        // 9
      "capture 16 320199 010100\n"  // 10
      "capture 14\n"                // 11
      "--today 2023-12-14\n"        // 12
      "01 EdDescricao=\"open\n"     // 13
      "send 17\n"                   // 14
      "port 1\n"
      "expect +\n"                      // 16: a port line takes no expectation
      "raw \\xG1}\n"                    // 17
      "raw \xE2\x82\xAC\xE2\x98\x83\n"  // 18: the euro is in cp1252, the snowman is not
      "17 \xFF\n",                      // 19
      "bad.ecf");
  // Parsing goes on past each error, so one pass names every bad line. The "17" and "port 1" lines
  // are valid and do not appear.
  std::vector<int> lines;
  for (const auto& e : parsed.errors) lines.push_back(e.line);
  EXPECT_EQ(lines, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}));
  // Each error's text starts with the file name and line, then a colon and a space.
  EXPECT_EQ(parsed.errors[0].Text().rfind("bad.ecf:1: ", 0), 0u) << parsed.errors[0].Text();
}

TEST(ScriptParse, UnsplitActionsAreKeptAsWrittenAndStillChecked) {
  // false keeps actions unsplit. The action text is kept with the spaces after the step number
  // trimmed, and its quotes and double spaces left in.
  StepReader reader("01  EdCodigo=123 'EdTexto=a  b'\nexpect +\n17 EdCGC17=\"open\n10\n", "u.ecf", false);
  Step step;
  ASSERT_TRUE(reader.Next(step));
  EXPECT_TRUE(step.actions.empty());
  EXPECT_EQ(step.ActionText(), "EdCodigo=123 'EdTexto=a  b'");
  EXPECT_EQ(step.expectations.size(), 1u);
  ASSERT_TRUE(reader.Next(step));  // the open quote's line is skipped
  EXPECT_EQ(step.number, "10");
  EXPECT_EQ(step.ActionText(), "");
  // The step with the open quote is reported as an error and not returned, so after "10" there is
  // nothing left.
  EXPECT_FALSE(reader.Next(step));
  ASSERT_EQ(reader.Errors().size(), 1u);
  EXPECT_EQ(reader.Errors()[0].line, 3);

  // Actions without quotes are seen in place as the split would give them;
  // a quote anywhere leaves them to the split.
  for (const char* text : {"", " \t ", "EdCodigo=123", "\tEdQtde=2  @EdQtde\t+BtAplica10 ", "a=b=c  x"}) {
    std::vector<std::string> split;
    std::string error;
    ASSERT_TRUE(SplitActions(text, split, error));
    std::vector<std::string_view> seen;
    ASSERT_TRUE(SplitUnquotedActions(text, seen)) << text;
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.end()), split) << text;
  }
  // seen starts non-empty to show that a refusal on a quote leaves it cleared.
  std::vector<std::string_view> seen{"left"};
  EXPECT_FALSE(SplitUnquotedActions("EdTexto='a b'", seen));
  EXPECT_FALSE(SplitUnquotedActions("EdTexto=\"a\"", seen));
  EXPECT_TRUE(seen.empty());
}

// What a reading gives, every step (its line, source, bytes and
// expectations) and every error, as one text to compare.
std::string Shown(const Step& step) {
  // The step kind as its enum number, and the bytes in raw escapes, so every step compares as one
  // line of plain text.
  std::string out = std::to_string(step.line) + " " + std::to_string(static_cast<int>(step.kind)) + " [" + step.source +
                    "] [" + EncodeRaw(step.bytes) + "]";
  for (const Expectation& e : step.expectations) out += " {" + e.text + "}";
  return out + "\n";
}

std::string ErrorsOf(const StepReader& reader) {
  std::string out;
  for (const ScriptError& e : reader.Errors()) out += e.Text() + "\n";
  return out;
}

// The reference reading: each step through Next, then every error the reader collected.
std::string ReadInPlace(const std::string& text) {
  StepReader reader(text, "t.ecf", false);
  Step step;
  std::string out;
  while (reader.Next(step)) out += Shown(step);
  return out + ErrorsOf(reader);
}

// A block at a time, each read by the reader or found in `cache`.
std::string ReadByBlocks(const std::string& text, StepCache* cache) {
  StepReader reader(text, "t.ecf", false);
  std::string_view block;
  int line = 0;
  Step step;
  std::string out;
  while (reader.NextBlock(block, line)) {
    if (cache) {
      // A block in error gives no kept step, so it adds nothing here. Its error still goes to the
      // reader and shows in ErrorsOf.
      if (const StepCache::Kept* kept = cache->Read(reader, block, line)) out += Shown(kept->step);
    } else if (reader.ReadBlock(block, line, step)) {
      out += Shown(step);
    }
  }
  return out + ErrorsOf(reader);
}

// A literal's every byte, the NULs in it included.
template <std::size_t N>
std::string WithNul(const char (&text)[N]) {
  // N counts the terminating NUL, so N - 1 keeps every byte, including embedded NULs that a const
  // char* constructor would stop at.
  return std::string(text, N - 1);
}

TEST(ScriptParse, StepsReadByBlocksAndFromTheCacheAreTheStepsReadInPlace) {
  // Covered: mixed and lone-CR line ends, expectations before any step, errors inside blocks,
  // NULs, a late byte order mark, bytes that are not UTF-8, an open quote, repeated blocks and a
  // text with no final line end.
  const std::string texts[] = {
      "\xEF\xBB\xBF# a coupon\r\n\n  --today 14/12/2023\r\n01 A=1 'B=x  y'\r\n  expect +0000\r\n# c\r\nexpect reply "
      "^\\.\r\nraw \\e.13}\nexpect silent\ncapture 15 1 40 lines 3\nport 2\nhandshake xon\n",
      "01 A=1\rexpect +0000\r\r02\rexpect -\r",                                      // lone CR ends lines
      "expect +0000\n01\nexpect +\n",                                                // an expectation before any step
      "bogus\nexpect +0000\n01\nexpect nonsense\nexpect +0000\n17\nexpect +0000\n",  // errors within blocks
      WithNul("01\n# a\0comment\nexpect +0000\n01\n"),                               // NUL in a comment after a step
      WithNul("# x\0y\nexpect +\n01\n"),                                             // and before any step
      WithNul("01\nraw a\0b\nexpect +\n17\n"),                                       // NUL in a step line
      "01\n\xEF\xBB\xBF"
      "01\nexpect +\n",                                                  // a byte order mark past the start is no mark
      "01\nexpect \xFF\n01 \xC3\nexpect +\n",                            // not UTF-8
      "raw \\e.13}\n  expect +\n01 'A=1\nexpect +\nport 9\nexpect +\n",  // an open quote, a port expected of
      "01\nexpect +0000\n01\nexpect +0000\n01\nexpect -0004\n01\nexpect +0000",  // repeats; no last line end
      "",
      "\n# only comments\n\n",
  };
  // Reading by blocks, with or without the cache, must give the same steps, lines and errors as
  // reading in place.
  for (const std::string& text : texts) {
    const std::string inPlace = ReadInPlace(text);
    EXPECT_EQ(ReadByBlocks(text, nullptr), inPlace) << EncodeRaw(text);
    // Read twice through one cache, as the dry run and the run read a
    // script: the kept steps come back with each occurrence's line, and a
    // block in error is read (and named) again every time.
    StepCache cache;
    EXPECT_EQ(ReadByBlocks(text, &cache), inPlace) << EncodeRaw(text);
    EXPECT_EQ(ReadByBlocks(text, &cache), inPlace) << EncodeRaw(text);
  }
}

TEST(ScriptParse, TheCacheKeepsEachCleanBlockOnce) {
  // Two blocks alike, one with other expectations, one with an error.
  const std::string text = "01\nexpect +0000\n01\nexpect +0000\n01\nexpect -0004\n17\nexpect nonsense\n";
  StepCache cache;
  StepReader reader(text, "t.ecf", false);
  std::string_view block;
  int line = 0;
  std::vector<const StepCache::Kept*> kept;
  while (reader.NextBlock(block, line)) kept.push_back(cache.Read(reader, block, line));
  ASSERT_EQ(kept.size(), 4u);
  // The two alike blocks share one entry, the "-0004" block has its own, and the block in error is
  // not kept.
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(kept[0], kept[1]);  // the same step, read once
  // The shared entry carries the line of its latest occurrence, 3, not the 1 it was first read at.
  EXPECT_EQ(kept[1]->step.line, 3);
  EXPECT_NE(kept[2], kept[0]);
  // The entry keeps its block's expectation text, which is how it tells apart blocks with the same
  // step.
  EXPECT_EQ(kept[2]->expected, "expect -0004");
  EXPECT_EQ(ErrorsOf(reader),
            "t.ecf:8: expect takes a status (+0000, -0006, +, -, ]), reply REGEX or silent, not "
            "'nonsense'\n");
}

TEST(RawEscapes, RoundTripEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Every byte value, leading and trailing spaces, a backslash text that looks like an escape, and
  // a literal "\e".
  for (const std::string& bytes : {all, std::string(" lead and trail "), kEsc + ".01\\x1B}", std::string("\\e")}) {
    const std::string text = EncodeRaw(bytes);
    // Encoded text holds no newline and no edge spaces, so it fits on one script line, where
    // trimming would otherwise lose spaces.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
    std::string back, error;
    ASSERT_TRUE(DecodeRaw(text, back, error)) << error << " in " << text;
    EXPECT_EQ(back, bytes);
  }
  // The byte 0xC9 comes out as the two bytes shown, while 0x81 and 0xA0 are written as \x escapes.
  EXPECT_EQ(EncodeRaw(kEsc + ".17CAF\xC9}\x81\xA0"), "\\e.17CAF\xC3\x89}\\x81\\xA0");
}

// Only a link error gets a detail, "gone", which the verdict shows as "link error: gone".
ExchangeResult Reply(const std::string& reply, ExchangeResult::Outcome outcome = ExchangeResult::Outcome::Reply) {
  return {outcome, reply, outcome == ExchangeResult::Outcome::LinkError ? "gone" : ""};
}

std::vector<Expectation> Expect(const std::string& lines) {
  // The expectations are read as they would be under a "17" step, and the test fails if any of
  // them does not parse.
  const ParseResult parsed = ParseScript("17\n" + lines, "x");
  EXPECT_TRUE(parsed.errors.empty());
  return parsed.script.steps.at(0).expectations;
}

// With no expectation, a "+" or "]" frame passes and a "-" frame, silence, an unterminated reply
// or a link error fails. "expect +" takes any "+" status. A reply pattern is matched against an
// unterminated reply's text too. One pattern is UTF-8 script text while its reply has the single
// byte \xE3 in that place, and they still match.
TEST(Judge, ExpectationsAgainstReplies) {
  using O = ExchangeResult::Outcome;
  struct Case {
    const char* expect;
    ExchangeResult result;
    bool ok;
    const char* why;
  } cases[] = {
      {"", Reply(".+0000004196}"), true, ""},
      {"", Reply(".]0000}"), true, ""},
      {"", Reply(".-0004Cupom}"), false, "error reply"},
      {"", Reply("xyz}"), false, "no reply frame"},
      {"", Reply("", O::Silent), false, "no reply"},
      {"", Reply(".+0000", O::Unterminated), false, "did not end"},
      {"", Reply("", O::LinkError), false, "link error: gone"},
      {"expect +0000\n", Reply(".+0000004196}"), true, ""},
      {"expect +\n", Reply(".+0012}"), true, ""},
      {"expect -0004\n", Reply(".-0004Cupom}"), true, ""},
      {"expect -0006\n", Reply(".-0004Cupom}"), false, "got -0004"},
      {"expect -\n", Reply(".+0000}"), false, "got +"},
      {"expect +0000\n", Reply(".+0000", O::Unterminated), false, "did not end"},
      {"expect silent\n", Reply("", O::Silent), true, ""},
      {"expect silent\n", Reply(".+0000}"), false, "an answer came"},
      {"expect reply n\xC3\xA3o aberto\n", Reply(".-0004Cupom n\xE3o aberto}"), true, ""},
      {"expect reply ^\\.\\+0000$\n", Reply(".+0000", O::Unterminated), true, ""},
      {"expect reply ^\\.\\+\n", Reply(".-0004}"), false, "does not match"},
      {"expect +0000\nexpect reply 4196\n", Reply(".+0000004196}"), true, ""},
      {"expect +0000\nexpect reply 9999\n", Reply(".+0000004196}"), false, "does not match"},
  };
  for (const Case& c : cases) {
    const Verdict v = Judge(Expect(c.expect), c.result);
    EXPECT_EQ(v.ok, c.ok) << c.expect << c.result.reply;
    // An empty why is found in any reason, so passing cases check only ok.
    EXPECT_NE(v.why.find(c.why), std::string::npos) << v.why;
  }
}

TEST(Report, StepLineAndSummary) {
  StepLine line{3, "coupon.ecf", 7, "\\e.12}", ".-0004Cupom n\xC3\xA3o aberto}", 2, false, "expect +0000", "got -0004"};
  // Step number, file and line, the command in raw escapes, the reply, the time in ms, then FAIL
  // with the expectation and its reason.
  EXPECT_EQ(FormatStepLine(line),
            "3 coupon.ecf:7 \\e.12} -> .-0004Cupom n\xC3\xA3o aberto} 2 ms FAIL expect +0000: got -0004");
  // A passing step ends in "ok" with no expectation or reason.
  line.ok = true;
  line.expected = {};
  EXPECT_EQ(FormatStepLine(line), "3 coupon.ecf:7 \\e.12} -> .-0004Cupom n\xC3\xA3o aberto} 2 ms ok");
  EXPECT_EQ(SummaryLine(12, 1), "12 passed, 1 failed");
}

TEST(Junit, EscapesWhatXmlCannotCarry) {
  EXPECT_EQ(XmlEscape("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;");
  // Control bytes become \x escapes while tab and newline stay as they are.
  EXPECT_EQ(XmlEscape(std::string("\x1B.17}\t\n\x7F", 8)), "\\x1B.17}\t\n\\x7F");
  EXPECT_EQ(XmlEscape("n\xC3\xA3o \xE3o"), "n\xC3\xA3o \xEF\xBF\xBDo");  // a stray cp1252 byte
  JunitSuite suite{"coupon.ecf",
                   {{"1 line 3: 17", "coupon", 0.002, JunitCase::State::Passed, "", "1 ok"},
                    {"2 line 5: 12", "coupon", 0.5, JunitCase::State::Failed, "expect <+0000>", "2 FAIL"},
                    {"3 line 6: 10", "coupon", 0, JunitCase::State::Skipped, "", ""}}};
  // Totals are counted from the cases' states: one failed and one skipped of three.
  const std::string xml = JunitXml({suite});
  EXPECT_NE(xml.find("<testsuites name=\"ecfctl run\" tests=\"3\" failures=\"1\" errors=\"0\" skipped=\"1\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<failure message=\"expect &lt;+0000&gt;\">2 FAIL</failure>"), std::string::npos) << xml;
  // The suite time sums its cases: 0.002 + 0.5 + 0 = 0.502.
  EXPECT_NE(xml.find("time=\"0.502\""), std::string::npos) << xml;
}

JournalExchange Entry(int port, bool xon, const std::string& command, ExchangeResult result) {
  // A fixed time with 42 ms, port number, device path and handshake flag, the command, the result,
  // and 12 ms taken.
  return {{{2026, 12, 17, 9, 5, 7}, 42}, {port, "/dev/pts/7", xon}, command, std::move(result), 12};
}

// Each entry parses back into the step it records, after its own port and
// handshake lines: another program may append to the same file between two
// entries, and a replay must send each step to the port it went to.
TEST(Journal, EntriesParseBackAsTheirSteps) {
  using O = ExchangeResult::Outcome;
  using capture::ReadingKind;
  JournalFormatter journal("provex");
  std::string text;
  text += journal.Exchange(Entry(1, false, kEsc + ".17}", Reply(".+0000004196}")));
  text += journal.Exchange(Entry(1, false, kEsc + ".01CAF\xC9 \\}", Reply(".-0004Cupom n\xE3o aberto}")));
  text += journal.Exchange(Entry(2, true, kEsc + ".17}", Reply("", O::Silent)));
  text += journal.Exchange(Entry(2, true, kEsc + ".17}", Reply("x(y)}")));
  text += journal.Exchange(Entry(2, true, kEsc + ".17}", Reply(".+00\x01half", O::Unterminated)));
  text += journal.Exchange(Entry(2, true, kEsc + ".17}", Reply("", O::LinkError)));
  text += journal.Exchange(Entry(1, false, kEsc + ".17}", Reply(std::string(255, 'x'), O::Cut)));
  text += journal.Capture({{{2026, 12, 17, 9, 6, 0}, 0},
                           {2, "/dev/pts/7", true},
                           {ReadingKind::ByReductions, "0001", "0040"},
                           "/tmp/r.KLV",
                           43,
                           true,
                           "",
                           900});
  text +=
      journal.Capture({{{2026, 12, 17, 9, 7, 0}, 0}, {2, "", true}, {}, "/tmp/x.KLV", 3, false, "sem resposta", 5000});

  // The header names the program and the first entry's time to the millisecond. Port 1 without xon
  // is written "handshake dsr", and the entry's comment line reads "Com1" and "DSR/DTS".
  EXPECT_EQ(text.rfind("# provex, diário aberto em 2026-12-17 09:05:07.042\nport 1\nhandshake dsr\n# 2026-12-17 "
                       "09:05:07.042 Com1 /dev/pts/7 DSR/DTS 12 ms\n",
                       0),
            0u)
      << text;
  const ParseResult parsed = ParseScript(text, "journal.ecf");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].Text() << "\n" << text;
  const auto& s = parsed.script.steps;
  std::vector<StepKind> kinds;
  for (const auto& step : s) kinds.push_back(step.kind);
  const StepKind P = StepKind::Port, H = StepKind::Handshake, R = StepKind::Raw;
  // Each exchange adds port, handshake and raw. The link error adds only port and handshake, since
  // its raw is kept as a comment. The first capture adds port, handshake and capture, and the
  // failed one port and handshake alone. That gives 25 steps, the raws at 2, 5, 8, 11, 14 and 19
  // and the capture at 22.
  EXPECT_EQ(kinds, (std::vector<StepKind>{
                       P, H, R, P, H, R, P, H, R, P, H, R, P, H, R, P, H, P, H, R, P, H, StepKind::Capture, P, H}));
  EXPECT_EQ(s[5].bytes, kEsc + ".01CAF\xC9 \\}");
  EXPECT_EQ(s[6].port, 2);
  EXPECT_TRUE(s[7].xonXoff);
  // Every recorded reply passes its own expectation, and only its own.
  const std::vector<std::pair<int, ExchangeResult>> replies = {{2, Reply(".+0000004196}")},
                                                               {5, Reply(".-0004Cupom n\xE3o aberto}")},
                                                               {8, Reply("", O::Silent)},
                                                               {11, Reply("x(y)}")},
                                                               {14, Reply(".+00\x01half", O::Unterminated)},
                                                               {19, Reply(std::string(255, 'x'), O::Cut)}};
  for (const auto& [index, result] : replies) {
    EXPECT_TRUE(Judge(s[index].expectations, result).ok) << s[index].source;
    // A "-0006" reply must fail every recorded expectation.
    EXPECT_FALSE(Judge(s[index].expectations, Reply(".-0006}")).ok) << s[index].source;
  }
  EXPECT_EQ(s[22].bytes, CaptureByReductions("0001", "0040"));
  EXPECT_EQ(*s[22].lines, 43);
  // The recorded capture asks for exactly the 43 lines it got.
  EXPECT_FALSE(s[22].atLeast);
  EXPECT_NE(text.find("# raw \\e.17}"), std::string::npos);  // the link error stays out of a replay
  // The failed capture is kept only as a comment, so a replay does not run it.
  EXPECT_NE(text.find("# capture 13\n"), std::string::npos);
  EXPECT_NE(text.find("resposta cortada"), std::string::npos);
}

TEST(Journal, AppendsAndSaysWhyItCannot) {
  const std::string dir = ::testing::TempDir() + "journal_test_dir";
  const std::string path = dir + "/sub/2026-12-17.ecf";
  // Removed first, so that steps left by an earlier run do not add to the count below.
  std::remove(path.c_str());
  JournalWriter writer("ecfctl send");
  // On a fresh temp directory neither the directory nor "sub" exists, yet both writes must
  // succeed.
  writer.SetPath(path);
  ASSERT_EQ(writer.Write(Entry(1, false, kEsc + ".17}", Reply(".+0000}"))), "");
  ASSERT_EQ(writer.Write(Entry(1, false, kEsc + ".17}", Reply(".+0000}"))), "");
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Each entry writes port, handshake and raw, and two entries give six steps.
  EXPECT_EQ(ParseScript(text, path).script.steps.size(), 6u) << text;  // port, handshake and raw, twice

  // A path below a regular file cannot be created. Write returns the reason, naming the file in
  // the way.
  writer.SetPath(path + "/below-a-file.ecf");
  const std::string error = writer.Write(Entry(1, false, kEsc + ".17}", Reply(".+0000}")));
  EXPECT_NE(error.find("2026-12-17.ecf"), std::string::npos) << error;
}

}  // namespace
}  // namespace ecf::script
