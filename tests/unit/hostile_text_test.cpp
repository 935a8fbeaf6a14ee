// Text from outside (a printer's reply, a device's or a file's name, a
// system's message) written into a journal, a script or a terminal: it can
// never end a line, start a step or a control sequence. The journal is
// written with hostile text in every field and read back as a script: the
// replay holds the intended steps and nothing else.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "protocol/frames.h"
#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"
#include "script/escapes.h"
#include "script/journal_entry.h"
#include "script/judge.h"
#include "script/script.h"

namespace ecf::script {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using O = ExchangeResult::Outcome;
const std::string kEsc(1, ecf::kEsc);

// Text that would start a step, clear a terminal or end a line.
const std::vector<std::string> kHostile = {
    "\nraw \\e.05\\x7D\n#",      "\rraw \x1B.05}\r",
    "\x1B[2J\x1B]0;title\x07",   "sem\xC2\x85linha\xE2\x80\xA8nem\xE2\x80\xA9par\xC3\xA1grafo",
    std::string("nul\0byte", 8), "\xFF\xFE no UTF-8 \x80",
    "barra \\x41 \\e \\\\",
};

TEST(OneLine, NoLineEndNoControlAndTheBytesComeBack) {
  for (const std::string& text : kHostile) {
    SCOPED_TRACE(testing::PrintToString(text));
    for (const std::string& shown : {OneLine(text), TerminalText(text)}) {
      for (unsigned char c : shown) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
      EXPECT_EQ(shown.find("\xC2\x85"), std::string::npos);
      EXPECT_EQ(shown.find("\xE2\x80\xA8"), std::string::npos);
      EXPECT_EQ(shown.find("\xE2\x80\xA9"), std::string::npos);
    }
    // The journal's form gives the same bytes back through the script's escapes.
    std::string back, error;
    ASSERT_TRUE(DecodeRaw(OneLine(text), back, error)) << error;
    if (IsValidUtf8(text) && FirstWithoutCp1252(text) == 0) {
      EXPECT_EQ(Utf8FromCp1252(back), text);
    }
  }
  EXPECT_EQ(OneLine("Cupom n\xC3\xA3o aberto"), "Cupom n\xC3\xA3o aberto");
  EXPECT_EQ(TerminalText("\\x1b \x1B"), "\\x1b \\e");  // a message's own escapes stay as written
  EXPECT_EQ(OneLine("\\x1b \x1B"), "\\\\x1b \\e");
  EXPECT_TRUE(IsOneLine("/dev/ttyUSB0 Com1 n\xC3\xA3o"));
  EXPECT_FALSE(IsOneLine("/dev/x\nraw"));
}

// Long runs of ASCII (taken eight bytes at a time) before, between and
// after other characters: converted, and their first character without a
// cp1252 byte found, wherever they stand.
TEST(Cp1252, AsciiRunsAroundOtherCharacters) {
  struct Case {
    std::string utf8, cp1252;
    char32_t lacking;
  };
  const Case cases[] = {
      {"", "", 0},
      {"abcdefghijklmnopq", "abcdefghijklmnopq", 0},
      {"abcdefghij\xC3\xA3", "abcdefghij\xE3", 0},
      {"abcdefghij\xE2\x82\xAC"
       "klmnopqrs",
       "abcdefghij\x80klmnopqrs", 0},  // the euro
      {"abcdefghij\xE2\x98\x83"
       "klmnopqrs",
       "abcdefghij?klmnopqrs", 0x2603},                               // a snowman
      {"abcdefgh\xFFijklmnopqrstu", "abcdefgh\xFFijklmnopqrstu", 0},  // not UTF-8: kept as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252FromUtf8(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(FirstWithoutCp1252(c.utf8), c.lacking) << c.utf8;
  }
}

JournalStamp Stamp() { return {{2026, 12, 17, 9, 5, 7}, 42}; }

// Every field from outside holds hostile text in turn; the file read back
// has exactly the steps the entries meant, the command byte for byte.
TEST(JournalRoundTrip, HostileTextInEveryFieldNeverBecomesAStep) {
  for (const std::string& hostile : kHostile) {
    SCOPED_TRACE(testing::PrintToString(hostile));
    JournalFormatter journal(hostile);
    std::string text;
    const std::string command = kEsc + ".17" + hostile + "}";
    for (O outcome : {O::Reply, O::Cut, O::Silent, O::Unterminated, O::LinkError})
      text += journal.Exchange({Stamp(), {1, hostile, false}, command, {outcome, hostile, hostile}, 3});
    text += journal.Capture({Stamp(), {2, hostile, true}, {}, hostile, 7, true, "", 9});
    text += journal.Capture({Stamp(), {2, hostile, true}, {}, hostile, 7, false, hostile, 9});
    text += journal.Capture(
        {Stamp(), {2, hostile, true}, {capture::ReadingKind::ByDates, hostile, hostile}, hostile, 7, true, "", 9});
    const ParseResult parsed = ParseScript(text, "j.ecf");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].Text() << "\n" << text;
    std::vector<StepKind> kinds;
    int ports = 0;
    for (const Step& step : parsed.script.steps) {
      kinds.push_back(step.kind);
      if (step.kind == StepKind::Raw) {
        EXPECT_EQ(step.bytes, command);
      }
      if (step.kind == StepKind::Port) {
        EXPECT_EQ(step.port, ++ports <= 5 ? 1 : 2);
      }
    }
    const StepKind P = StepKind::Port, H = StepKind::Handshake, R = StepKind::Raw, C = StepKind::Capture;
    // Four exchanges replay; the link error's command and the two captures
    // that cannot replay stay comments.
    EXPECT_EQ(kinds, (std::vector<StepKind>{P, H, R, P, H, R, P, H, R, P, H, R, P, H, P, H, C, P, H, P, H})) << text;
  }
}

// Two programs append to one day's file, their entries interleaved: each
// step replays on the port it went to.
TEST(JournalRoundTrip, InterleavedWritersKeepEachStepOnItsPort) {
  JournalFormatter com1("provex"), com2("provex");
  std::string text;
  for (int i = 0; i < 3; ++i) {
    text += com1.Exchange(
        {Stamp(), {1, "/dev/ttyS0", false}, kEsc + ".1" + std::to_string(i) + "}", {O::Reply, ".+0000}", ""}, 1});
    text += com2.Exchange(
        {Stamp(), {2, "/dev/ttyS1", true}, kEsc + ".2" + std::to_string(i) + "}", {O::Reply, ".+0000}", ""}, 1});
  }
  const ParseResult parsed = ParseScript(text, "j.ecf");
  ASSERT_TRUE(parsed.errors.empty());
  int port = 0;
  bool xon = false;
  int raws = 0;
  for (const Step& step : parsed.script.steps) {
    if (step.kind == StepKind::Port) port = step.port;
    if (step.kind == StepKind::Handshake) xon = step.xonXoff;
    if (step.kind != StepKind::Raw) continue;
    ++raws;
    EXPECT_EQ(port, step.bytes[2] - '0') << step.source;  // ".1N}" went to Com1, ".2N}" to Com2
    EXPECT_EQ(xon, port == 2);
  }
  EXPECT_EQ(raws, 6);
}

class JournalFile : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/journal-file-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// The journal holds fiscal data: its folders and files are its user's alone.
TEST_F(JournalFile, FoldersAndFilesAreMadePrivate) {
  const fs::path file = dir_ / "talonex" / "journal" / "2026-12-17.ecf";
  ASSERT_EQ(AppendToFile(file.string(), "raw \\e.17}\n"), "");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const fs::path& folder : {dir_ / "talonex", dir_ / "talonex" / "journal"}) {
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
}

TEST_F(JournalFile, ALinkAtTheDaysPathIsRefused) {
  std::ofstream(dir_ / "victim") << "precious";
  fs::create_symlink(dir_ / "victim", dir_ / "2026-12-17.ecf");
  const std::string error = AppendToFile((dir_ / "2026-12-17.ecf").string(), "raw \\e.17}\n");
  EXPECT_NE(error.find("link"), std::string::npos) << error;
  EXPECT_EQ(Read(dir_ / "victim"), "precious");
}

// A full disk in the middle of an entry: the entry is not in the file at
// all, and the next one starts on a line of its own.
TEST_F(JournalFile, AnEntryIsWrittenWholeOrNotAtAll) {
  const fs::path file = dir_ / "j.ecf";
  ASSERT_EQ(AppendToFile(file.string(), "port 1\nraw \\e.17}\n"), "");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = static_cast<rlim_t>(fs::file_size(file) + 5);
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = AppendToFile(file.string(), "raw \\e.05}\n# a long comment after it\n");
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_NE(error.find("j.ecf"), std::string::npos) << error;
  EXPECT_EQ(Read(file), "port 1\nraw \\e.17}\n");
  ASSERT_EQ(AppendToFile(file.string(), "raw \\e.18}\n"), "");
  EXPECT_EQ(ParseScript(Read(file), "j.ecf").script.steps.size(), 3u);
}

// A line ends at LF, CR LF or a lone CR: three CR-separated lines are three
// steps, never one raw step that sends them all. A NUL is an error.
// A script's lines and a value's text are checked eight ASCII bytes at a
// time: a bad sequence is found wherever it stands against those blocks,
// and a good one that spans two of them passes.
TEST(Utf8Check, EveryPositionAgainstTheEightByteBlocks) {
  const std::string ascii(24, 'a');
  const std::vector<std::string> bad = {"\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"};
  const std::string good = "\xC3\xA7\xE2\x82\xAC";  // "ç€"
  for (std::size_t at = 0; at <= ascii.size(); ++at) {
    for (const std::string& b : bad) {
      const std::string text = ascii.substr(0, at) + b + ascii.substr(at);
      EXPECT_FALSE(IsValidUtf8(text)) << "bad sequence at " << at;
    }
    EXPECT_TRUE(IsValidUtf8(ascii.substr(0, at) + good + ascii.substr(at))) << "good sequence at " << at;
  }
}

TEST(ScriptLines, EveryLineEndEndsALineAndANulIsAnError) {
  const struct {
    std::string text;
    std::vector<std::string> raws;
    std::vector<int> errorLines;
  } cases[] = {
      {"raw \\e.17}\rraw \\e.05}\rraw \\e.18}\r", {kEsc + ".17}", kEsc + ".05}", kEsc + ".18}"}, {}},
      {"raw \\e.17}\r\nexpect +\r\nraw \\e.18}\n", {kEsc + ".17}", kEsc + ".18}"}, {}},
      {"raw \\e.17}\r\r\nraw \\e.18}", {kEsc + ".17}", kEsc + ".18}"}, {}},
      {"raw \\e.17}\nraw \\e.1\0 8}\n# c\0\nraw \\e.19}"s, {kEsc + ".17}", kEsc + ".19}"}, {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const ParseResult parsed = ParseScript(c.text, "s.ecf");
    std::vector<std::string> raws;
    for (const Step& step : parsed.script.steps) raws.push_back(step.bytes);
    EXPECT_EQ(raws, c.raws);
    std::vector<int> lines;
    for (const ScriptError& e : parsed.errors) lines.push_back(e.line);
    EXPECT_EQ(lines, c.errorLines);
  }
}

// `expect reply` never backtracks: a pattern that would take forever on a
// backtracking matcher takes no time, and one that cannot be taken is a
// script error with its line.
TEST(ScriptLines, RegularExpressionsAreBoundedOrRefused) {
  const ParseResult parsed = ParseScript("17\nexpect reply (a+)+b\n", "r.ecf");
  ASSERT_TRUE(parsed.errors.empty());
  ExchangeResult result{O::Reply, "." + std::string(254, 'a'), ""};
  EXPECT_FALSE(Judge(parsed.script.steps[0].expectations, result).ok);
  const struct {
    std::string pattern;
    const char* says;
  } refused[] = {{std::string(20000, '(') + std::string(20000, ')'), "longer than"},
                 {"(?=x)", "bad regular expression"},
                 {"(a)\\1", "bad regular expression"}};
  for (const auto& r : refused) {
    const ParseResult bad = ParseScript("17\nexpect reply " + r.pattern + "\n", "r.ecf");
    ASSERT_EQ(bad.errors.size(), 1u) << r.pattern.substr(0, 20);
    EXPECT_EQ(bad.errors[0].line, 2);
    EXPECT_NE(bad.errors[0].message.find(r.says), std::string::npos) << bad.errors[0].message.substr(0, 80);
  }
}

// A reply cut past 255 characters is never a whole reply: no status
// expectation and no default rule passes it.
TEST(ScriptLines, ACutReplyIsNeverAWholeReply) {
  const ExchangeResult cut{O::Cut, ".+0000" + std::string(249, 'z'), ""};
  const ParseResult parsed = ParseScript("17\n17\nexpect +0000\n17\nexpect reply ^\\.\\+0000z+$\n", "c.ecf");
  ASSERT_TRUE(parsed.errors.empty());
  const auto& s = parsed.script.steps;
  EXPECT_NE(Judge(s[0].expectations, cut).why.find("cut"), std::string::npos);
  EXPECT_NE(Judge(s[1].expectations, cut).why.find("cut"), std::string::npos);
  EXPECT_TRUE(Judge(s[2].expectations, cut).ok);  // what was kept, when a script asks for exactly that
}

}  // namespace
}  // namespace ecf::script
