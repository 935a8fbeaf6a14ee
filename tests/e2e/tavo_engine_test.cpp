// The capture tool's engine over a scripted printer link: the start command,
// the loop and every way it ends, the log, the file and the messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture_tool/capture_engine.h"
#include "capture_tool/capture_messages.h"
#include "protocol/frames.h"

namespace {

namespace fs = std::filesystem;
using tavo::CaptureEnd;
using tavo::CaptureEngine;
using tavo::CaptureRequest;
using tavo::CaptureResult;
using tavo::ReadingType;

// One-character string holding the frame escape byte; every expected command below starts with it,
// so the comparisons check the whole frame the engine sent.
const std::string kEsc(1, ecf::kEsc);

// A printer link that answers from a script: one entry per ReceiveReply.
// An entry that is empty stands for silence (the link's time-out); the
// script running dry is silence too.
class ScriptedLink : public ecf::PrinterLinkBinding {
 public:
  // One scripted reply: text is copied into the engine's buffer, and error is what the engine
  // reads back through LastError; text with a non-empty error models a reply cut short by the
  // link.
  struct Entry {
    std::string text;
    std::string error;  // what LastError() tells after this reply
  };

  // Records each call's arguments so tests can check the port and the time-out the engine chose;
  // any non-zero openResult is returned as is, with "cannot open" as the error, which the engine
  // reports as r.linkError.
  std::int32_t OpenLink(std::int32_t port, std::int32_t timeout, std::int32_t a, std::int32_t b) override {
    opened.push_back({port, timeout, a, b});
    error_ = openResult == 0 ? "" : "cannot open";
    return openResult;
  }
  // Clearing the error here means LastError right after a send always reads empty; only OpenLink
  // and ReceiveReply set it.
  void SendCommand(const char* buffer) override {
    sent.emplace_back(buffer);
    error_.clear();
  }
  // Takes the script's front entry, or the endless text once the script is empty, or else nothing;
  // every call is counted, so tests can tell whether the engine fetched a reply to its interrupt.
  void ReceiveReply(char* buffer, std::int32_t capacity) override {
    capacities.push_back(capacity);
    ++receives;
    Entry entry;
    if (!script.empty()) {
      entry = script.front();
      script.pop_front();
    } else if (endless) {
      entry.text = *endless;
    }
    // Only an entry with neither text nor error becomes "silent"; an entry with text and an error
    // keeps its own error, so the engine sees a partial reply plus a failure.
    if (entry.text.empty() && entry.error.empty()) entry.error = "silent";
    // The copy is cut at capacity and the terminator goes at buffer[n], so the caller's buffer
    // must hold capacity + 1 chars; with capacity 255, a 300-char entry gives 255 chars and a NUL
    // at index 255.
    const std::size_t n = std::min(entry.text.size(), static_cast<std::size_t>(capacity));
    entry.text.copy(buffer, n);
    buffer[n] = '\0';
    error_ = entry.error;
  }
  std::string LastError() const override { return error_; }

  // Answer queues a reply with no error; Silence queues the empty entry that ReceiveReply turns
  // into the "silent" time-out.
  void Answer(const std::string& text) { script.push_back({text, ""}); }
  void Silence() { script.push_back({"", ""}); }

  // Zero is success; a test sets it non-zero before Run to make the port fail.
  std::int32_t openResult = 0;
  std::vector<std::vector<std::int32_t>> opened;
  std::vector<std::string> sent;
  std::vector<std::int32_t> capacities;
  int receives = 0;
  std::deque<Entry> script;
  // Not owned: tests point it at a local string that lives until after Run returns; it is read on
  // every ReceiveReply once the script is exhausted.
  const std::string* endless = nullptr;  // answer this forever once the script is done

 private:
  std::string error_;
};

// A reading-line reply: the tests expect only the payload in the file, after a three-space indent,
// so "L1" becomes "   L1".
std::string Line(const std::string& payload) { return ".+0000" + payload + "}"; }
// An error reply: the tests expect only the message to be saved, never the code, so
// ErrorLine("0018", "Falha na leitura") is saved as "   Falha na leitura".
std::string ErrorLine(const std::string& code, const std::string& message) { return ".-" + code + message + "}"; }
// Ends the reading; no test expects this reply to be saved or logged.
const std::string kEnd = ".]0000}";

// Binary mode keeps the "\r\n" pairs, so the file's exact bytes can be compared with CrLfJoined.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every line, the last one included, gets "\r\n"; {"", "A"} gives "\r\nA\r\n", which is how the
// file's leading empty line shows.
std::string CrLfJoined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX of the array in place; a failed ASSERT in SetUp skips the test
    // body.
    char pattern[] = "/tmp/tavo-engine-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    drive = pattern;
  }
  void TearDown() override { fs::remove_all(drive); }

  // Port 2 and the drive are fixed here; the time-out is not, so the 5 seen in OpenLink comes from
  // the engine itself.
  CaptureRequest Request(ReadingType type, std::string start, std::string end) const {
    CaptureRequest r;
    r.port = 2;
    r.type = type;
    r.start = std::move(start);
    r.end = std::move(end);
    r.driveDir = drive.string();
    return r;
  }

  // A new engine is built on every Run, over the fixture's link, and is kept in a member so
  // onEvents can call RequestInterrupt on the engine that is running.
  CaptureResult Run(const CaptureRequest& request) {
    tavo::CaptureHooks hooks;
    // eventRounds counts each processEvents call before onEvents runs, so a callback that checks
    // eventRounds == 3 acts on the third round.
    hooks.processEvents = [this] {
      ++eventRounds;
      if (onEvents) onEvents();
    };
    hooks.lineAdded = [this](const std::string& l) { trace.push_back("line:" + l); };
    hooks.showMessage = [this](const std::string& m, const std::string&) { trace.push_back("msg:" + m); };
    engine = std::make_unique<CaptureEngine>(link, hooks);
    return engine->Run(request);
  }

  // Builds the expected closing line from the drive made absolute and normalized, joined with the
  // file name for the reading type.
  std::string Closing(ReadingType type) const {
    return std::string(tavo::kClosingLineLead) + (fs::absolute(drive).lexically_normal() / tavo::CaptureFileName(type)).string() +
           tavo::kClosingLineTail;
  }

  fs::path drive;
  ScriptedLink link;
  std::unique_ptr<CaptureEngine> engine;
  std::function<void()> onEvents;
  int eventRounds = 0;
  std::vector<std::string> trace;
};

// The start reply and three RED lines are four replies to log; kEnd answers the fourth line
// request.
TEST_F(EngineTest, ThreeLineReadingGivesFiveFileLinesAndTheClosingLinesOnlyInTheLog) {
  link.Answer(Line("LEITURA DA MEMORIA FISCAL"));
  link.Answer(Line("RED 0001 01/02/23"));
  link.Answer(Line("RED 0002 02/02/23"));
  link.Answer(Line("RED 0003 03/02/23"));
  link.Answer(kEnd);

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "0001", "0100"));

  EXPECT_EQ(r.end, CaptureEnd::Completed);
  EXPECT_TRUE(r.fileWritten);
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitWritten);
  ASSERT_EQ(link.opened.size(), 1u);
  EXPECT_EQ(link.opened[0], (std::vector<std::int32_t>{2, 5, 0, 0}));
  // One start command and then one line request after each of the four logged replies: four
  // requests in all.
  const std::vector<std::string> expectedSent = {kEsc + ".1500010100#}", kEsc + ".++}", kEsc + ".++}", kEsc + ".++}",
                                                 kEsc + ".++}"};
  EXPECT_EQ(link.sent, expectedSent);
  for (auto c : link.capacities) EXPECT_EQ(c, 255);

  const std::vector<std::string> fileLines = {"", "   LEITURA DA MEMORIA FISCAL", "   RED 0001 01/02/23",
                                              "   RED 0002 02/02/23", "   RED 0003 03/02/23"};
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined(fileLines));
  EXPECT_FALSE(fs::exists(drive / "LEITURA.MFD"));

  // The log holds the file's lines, then two empty lines and the closing line, none of which reach
  // the file.
  std::vector<std::string> log = fileLines;
  log.insert(log.end(), {"", "", Closing(ReadingType::ByReductions)});
  EXPECT_EQ(r.log, log);
  EXPECT_TRUE(r.messages.empty());
  // The window saw every line but the leading one, in order, and no message.
  std::vector<std::string> seen;
  // Starts at index 1 because the hooks never receive the log's leading empty line.
  for (std::size_t i = 1; i < log.size(); ++i) seen.push_back("line:" + log[i]);
  EXPECT_EQ(trace, seen);
  EXPECT_EQ(eventRounds, 4);  // once before each line request
}

// The start command by reading type: reductions padded to four digits with
// zeros (as typed, "12345" could not be split by the printer), dates as given.
TEST_F(EngineTest, StartCommandByReadingType) {
  struct Case {
    ReadingType type;
    const char* start;
    const char* end;
    const char* fields;
    const char* file;
  };
  // Reduction bounds are padded with leading zeros to four chars ("12" gives "0012", and an empty
  // end gives "0000"); date bounds go through unchanged, so "2802" leaves only ten field chars.
  const Case cases[] = {
      {ReadingType::ByReductions, "0001", "0100", "00010100", "LEITURA.MFR"},
      {ReadingType::ByReductions, "12", "345", "00120345", "LEITURA.MFR"},
      {ReadingType::ByReductions, "1", "", "00010000", "LEITURA.MFR"},
      {ReadingType::ByDates, "010223", "280223", "010223280223", "LEITURA.MFD"},
      {ReadingType::ByDates, "010223", "2802", "0102232802", "LEITURA.MFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end);
    // The link is reset for each case so that sent[0] is this case's start command; Run builds a
    // new engine over it.
    link = ScriptedLink{};
    link.Answer(Line("X"));
    link.Answer(kEnd);
    const CaptureResult r = Run(Request(c.type, c.start, c.end));
    ASSERT_FALSE(link.sent.empty());
    // The type digits follow the expected frame: "16" for dates and "15" for reductions, then the
    // fields, then "#}".
    EXPECT_EQ(link.sent[0], kEsc + (c.type == ReadingType::ByDates ? ".16" : ".15") + c.fields + "#}");
    EXPECT_EQ(fs::path(r.filePath).filename(), c.file);
    EXPECT_TRUE(fs::exists(drive / c.file));
  }
}

// The error reply falls between two lines; only its message goes into the file, no message is
// shown, and the request after it still asks for the next line.
TEST_F(EngineTest, ErrorReplyInTheReadingIsLoggedAndSavedOnceAndTheReadingGoesOn) {
  link.Answer(Line("INICIO"));
  link.Answer(Line("L1"));
  link.Answer(ErrorLine("0018", "Falha na leitura"));
  link.Answer(Line("L3"));
  link.Answer(kEnd);

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "9"));

  EXPECT_EQ(r.end, CaptureEnd::Completed);
  EXPECT_TRUE(r.messages.empty());
  const std::vector<std::string> lines = {"", "   INICIO", "   L1", "   Falha na leitura", "   L3"};
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined(lines));
  EXPECT_EQ(std::vector<std::string>(r.log.begin(), r.log.begin() + 5), lines);
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitWritten);
}

TEST_F(EngineTest, ErrorReplyToTheStartCommandInterruptsAndWritesNoFile) {
  // An earlier capture on the drive must survive a refused one.
  { std::ofstream(drive / "LEITURA.MFR", std::ios::binary) << "antiga\r\n"; }
  // The only scripted reply; ReceiveReply is called once, and the interrupt that follows gets no
  // reply fetched.
  link.Answer(ErrorLine("0012", "Faixa invalida"));

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "0100", "0001"));

  EXPECT_EQ(r.end, CaptureEnd::StartRefused);
  // The start command for "0100"-"0001", then the interrupt sent after the refusal.
  EXPECT_EQ(link.sent, (std::vector<std::string>{kEsc + ".1501000001#}", kEsc + ".41N}"}));
  EXPECT_EQ(link.receives, 1);  // the interrupt's reply is not fetched
  EXPECT_EQ(r.log, (std::vector<std::string>{"", "   Faixa invalida"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"line:   Faixa invalida", "msg:Erro na Impressora"}));
  EXPECT_FALSE(r.fileWritten);
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), "antiga\r\n");
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitPrinterError);
}

TEST_F(EngineTest, PortThatCannotBeOpenedSendsNothing) {
  // Any non-zero value works; the engine must stop before sending a thing.
  link.openResult = 2;
  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "2"));
  EXPECT_EQ(r.end, CaptureEnd::PortNotOpened);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(r.messages, (std::vector<std::string>{"Erro no acesso a porta."}));
  EXPECT_EQ(r.linkError, "cannot open");
  // The log holds only its leading empty line, since nothing came from the printer.
  EXPECT_EQ(r.log, (std::vector<std::string>{""}));
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitPortError);
}

// ESC "." "16" S E "#}" holds 6 characters besides the range: 506 characters
// of range fill the 512-character buffer exactly.
TEST_F(EngineTest, RangeThatWouldOverflowTheCommandBufferIsRefusedBeforeTheLinkIsOpened) {
  struct Case {
    std::size_t endChars;
    bool refused;
  };
  // With a six-char start, 500 end chars make 506 range chars and fill the buffer exactly; 501
  // goes one char over, and 5000 checks that a far larger range is refused the same way.
  for (const Case c : {Case{500, false}, Case{501, true}, Case{5000, true}}) {
    SCOPED_TRACE(c.endChars);
    link = ScriptedLink{};
    link.Answer(Line("X"));
    link.Answer(kEnd);
    const CaptureResult r = Run(Request(ReadingType::ByDates, "010223", std::string(c.endChars, '9')));
    if (c.refused) {
      EXPECT_EQ(r.end, CaptureEnd::RangeTooLong);
      EXPECT_TRUE(link.opened.empty());
      EXPECT_TRUE(link.sent.empty());
      EXPECT_EQ(r.messages, (std::vector<std::string>{tavo::kRangeTooLongMessage}));
      EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitUsage);
    } else {
      EXPECT_EQ(r.end, CaptureEnd::Completed);
      ASSERT_FALSE(link.sent.empty());
      // The accepted case sends a start command exactly the length of the command buffer.
      EXPECT_EQ(link.sent[0].size(), ecf::kCommandBufferChars);
    }
  }
}

TEST_F(EngineTest, PrinterFallingSilentInMidReadingStopsInterruptsAndSavesWhatCame) {
  link.Answer(Line("INICIO"));
  link.Answer(Line("L1"));
  link.Answer(Line("L2"));
  // The fourth reply is silence, after the start reply and two lines.
  link.Silence();

  const CaptureResult r = Run(Request(ReadingType::ByDates, "010223", "280223"));

  EXPECT_EQ(r.end, CaptureEnd::StoppedAnswering);
  EXPECT_EQ(link.sent.back(), kEsc + ".41N}");
  // The fourth receive is the silence; the interrupt's reply is never fetched, so receives stays
  // at 4.
  EXPECT_EQ(link.sent.size(), 5u);  // start, three requests, the interrupt
  EXPECT_EQ(link.receives, 4);
  const std::vector<std::string> lines = {"", "   INICIO", "   L1", "   L2"};
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFD"), CrLfJoined(lines));
  EXPECT_TRUE(r.fileWritten);
  // The user is told after the closing lines are in the log.
  ASSERT_GE(trace.size(), 2u);
  // The closing line is the last thing logged before the message; the entries before it are not
  // checked here.
  EXPECT_EQ(trace[trace.size() - 2], "line:" + Closing(ReadingType::ByDates));
  EXPECT_EQ(trace.back(), std::string("msg:") + tavo::kStoppedAnsweringMessage);
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitIncomplete);
}

TEST_F(EngineTest, ReplyCutShortWithALinkErrorCountsAsNoReply) {
  link.Answer(Line("INICIO"));
  // Text with no "}" together with a link error; the expected file holds only the reply before it,
  // so the partial text is dropped.
  link.script.push_back({".+0000PARTE", "no \"}\" within 5 s"});

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "2"));

  EXPECT_EQ(r.end, CaptureEnd::StoppedAnswering);
  EXPECT_EQ(r.linkError, "no \"}\" within 5 s");
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined({"", "   INICIO"}));
}

// No reply to the start: the engine still sends the interrupt but writes no file and logs nothing
// beyond the leading empty line.
TEST_F(EngineTest, SilenceToTheStartCommandWritesNoFile) {
  link.Silence();
  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "2"));
  EXPECT_EQ(r.end, CaptureEnd::NoAnswer);
  EXPECT_EQ(link.sent, (std::vector<std::string>{kEsc + ".1500010002#}", kEsc + ".41N}"}));
  EXPECT_EQ(r.messages, (std::vector<std::string>{tavo::kNoAnswerMessage}));
  EXPECT_EQ(r.log, (std::vector<std::string>{""}));
  EXPECT_FALSE(fs::exists(drive / "LEITURA.MFR"));
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitPrinterError);
}

// Esc turns every further request into the interrupt; the replies to the
// interrupts that do not end the reading are logged like reading lines.
TEST_F(EngineTest, InterruptRequestedDuringTheReadingIsSentUntilTheReadingEnds) {
  link.Answer(Line("INICIO"));
  link.Answer(Line("L1"));
  link.Answer(Line("L2"));
  link.Answer(Line("CONFIRMA"));
  link.Answer(kEnd);
  // Rounds 1 and 2 run before the first two line requests; the third round comes before the third
  // request, so the last two requests are interrupts, answered by "CONFIRMA" (saved) and kEnd.
  onEvents = [this] {
    if (eventRounds == 3) engine->RequestInterrupt();
  };

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "2"));

  EXPECT_EQ(r.end, CaptureEnd::Completed);
  EXPECT_TRUE(r.interruptRequested);
  const std::string next = kEsc + ".++}", stop = kEsc + ".41N}";
  EXPECT_EQ(link.sent, (std::vector<std::string>{kEsc + ".1500010002#}", next, next, stop, stop}));
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined({"", "   INICIO", "   L1", "   L2", "   CONFIRMA"}));
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitWritten);
}

TEST_F(EngineTest, InterruptThatThePrinterNeverConfirmsIsSentABoundedNumberOfTimes) {
  // Every reply, forever, is a reading line, so the printer never confirms the interrupt.
  const std::string busy = Line("OCUPADA");
  link.endless = &busy;
  // The interrupt is asked for in every round, so each request after the start is an interrupt,
  // and only the kMaxInterrupts bound ends the loop.
  onEvents = [this] { engine->RequestInterrupt(); };

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "2"));

  EXPECT_EQ(r.end, CaptureEnd::Completed);
  EXPECT_EQ(static_cast<int>(link.sent.size()), 1 + tavo::kMaxInterrupts);
  EXPECT_TRUE(r.fileWritten);
}

TEST_F(EngineTest, ReadingThatNeverEndsIsCutAtTheLineLimit) {
  // An endless supply of reading lines, so only the engine's line limit can end the loop.
  const std::string line = Line("SEMPRE");
  link.endless = &line;

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "2"));

  EXPECT_EQ(r.end, CaptureEnd::TooManyLines);
  EXPECT_EQ(link.sent.back(), kEsc + ".41N}");
  // The leading empty line, the start reply, the reading lines, the closing lines.
  EXPECT_EQ(r.log.size(), 2 + tavo::kMaxReadingLines + 3);
  EXPECT_EQ(r.messages, (std::vector<std::string>{tavo::kTooManyLinesMessage}));
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitIncomplete);
}

TEST_F(EngineTest, DriveThatCannotBeWrittenIsReportedAndTheLogKeepsEverything) {
  // A regular file stands in the drive's place, so nothing can be created under it.
  const fs::path notADirectory = drive / "disquete";
  { std::ofstream(notADirectory) << "x"; }
  link.Answer(Line("INICIO"));
  link.Answer(Line("L1"));
  link.Answer(kEnd);
  CaptureRequest request = Request(ReadingType::ByReductions, "1", "2");
  request.driveDir = notADirectory.string();

  const CaptureResult r = Run(request);

  EXPECT_FALSE(r.fileWritten);
  const std::string closing = std::string(tavo::kClosingLineLead) + (notADirectory / "LEITURA.MFR").string() + tavo::kClosingLineTail;
  // The closing line names the file under the unwritable path, the same as if the write had
  // worked.
  EXPECT_EQ(r.log, (std::vector<std::string>{"", "   INICIO", "   L1", "", "", closing}));
  // The message comes before the closing lines, which are added all the same.
  EXPECT_EQ(trace, (std::vector<std::string>{"line:   INICIO", "line:   L1", "msg:Erro no acesso a unidade", "line:",
                                             "line:", "line:" + closing}));
  EXPECT_EQ(tavo::ExitCodeFor(r), tavo::kExitDriveError);
}

TEST_F(EngineTest, RepliesAreStoredAsTheBytesReceived) {
  // cp1252 "Redução" and a reply whose payload runs past its "}" (no leading ".").
  link.Answer(Line("Redu\xe7\xe3o"));
  // The reply has no leading "." and text after its "}"; the test expects "AB}" stored as
  // received.
  link.Answer("X.+0000AB}CD");
  link.Answer(kEnd);
  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "2"));
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined({"", "   Redu\xe7\xe3o", "   AB}"}));
  EXPECT_TRUE(r.messages.empty());
}

}  // namespace
