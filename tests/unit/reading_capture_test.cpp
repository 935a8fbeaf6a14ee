// The capture of a reading against a scripted printer link and an in-memory
// file: every ending, what is written, and when the interrupt goes out.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "capture/reading_capture.h"
#include "protocol/frames.h"

namespace {

using ecf::LinkReplyStatus;
using ecf::capture::CaptureOptions;
using ecf::capture::CaptureOutcome;
using ecf::capture::Ending;
using ecf::capture::LinkReply;

// Ok makes a reply that arrived whole. With makes a reply of any status with the text kept so far
// and the reason "why"; ScriptedLink's silence uses it too.
LinkReply Ok(const std::string& text) { return {LinkReplyStatus::Complete, text, {}}; }
LinkReply With(LinkReplyStatus status, const std::string& text = {}) { return {status, text, "why"}; }

// Capture of reductions 0001 to 0003. Every case checks it is the first thing sent.
const std::string kStart = ecf::CaptureByReductions("0001", "0003");

// Answers each exchange with the next scripted reply (silence when none is
// left) and records what was sent.
class ScriptedLink : public ecf::capture::ReadingLink {
 public:
  explicit ScriptedLink(std::deque<LinkReply> replies) : replies_(std::move(replies)) {}
  // The command is recorded before any reply is chosen, so sent also holds the commands that met
  // silence.
  LinkReply Exchange(const std::string& command) override {
    sent.push_back(command);
    // Running out of replies reads as silence, which is how the "silent" cases end without
    // scripting it.
    if (replies_.empty()) return With(LinkReplyStatus::Silent);
    LinkReply reply = replies_.front();
    replies_.pop_front();
    return reply;
  }
  // Interrupt records a marker that no command equals. This lets the tests tell an interrupt sent
  // without reading its reply from InterruptCommand() sent through Exchange.
  void Interrupt() override { sent.push_back("interrupt-only"); }
  std::vector<std::string> sent;

 private:
  std::deque<LinkReply> replies_;
};

// A file kept in memory whose failures are switched on by its public fields.
class MemorySink : public ecf::capture::LineSink {
 public:
  bool Prepare() override { return prepareOk; }
  bool Open() override { return opened = true; }
  bool Write(const std::string& line) override {
    // failAtLine counts from 1, and 0 never fails. With 2, the first line is stored and the second
    // is refused before it is stored.
    if (failAtLine && lines.size() + 1 == failAtLine) return false;
    lines.push_back(line);
    return true;
  }
  bool Finish(bool whole) override {
    finishedWhole = whole;
    return true;
  }
  std::string Error() const override { return "disk: full"; }
  std::string Path() const override { return "/tmp/x"; }
  // The file counts as kept once Open has been called, so the outcome's fileKept shows whether the
  // capture opened it.
  bool Kept() const override { return opened; }

  bool prepareOk = true;
  std::size_t failAtLine = 0;
  bool opened = false;
  bool finishedWhole = false;
  std::vector<std::string> lines;
};

struct Case {
  const char* name;
  std::deque<LinkReply> replies;
  // When set, a "-" frame in mid-reading is written as a line and the reading goes on, unless a
  // second one follows at once.
  bool goOnAfterErrorLine;
  Ending ending;
  std::vector<std::string> lines;  // written, in order
  bool fileKept;
  bool interruptOnly;  // ESC ".41N}" sent without its reply being looked at
};

// A "]" frame ends the reading. A "-" frame's text after its status becomes a line only when error
// lines are kept.
const std::string kEnd = ".]0000}";
const std::string kErr = ".-0014Falha na leitura}";

TEST(ReadingCapture, EachEndingWritesWhatCameAndInterruptsWhereTheReadingMayRunOn) {
  // 255 characters with no closing brace, as an over-long reply is handed on. It is written as it
  // came, without the indent that framed lines get.
  const std::string cut(255, 'X');  // an over-long reply as the link kept it: no "}"
  // A framed line is written as its text after the status with three spaces before it, so
  // ".+0000L1}" gives "   L1". fileKept is false only where the reading stopped before any line
  // was written; an empty reading that ends whole keeps its file. The bare interrupt goes out in
  // every case here that ends before the printer's "]" frame.
  const std::vector<Case> cases = {
      {"whole",
       {Ok(".+0000L1}"), Ok(".+0000L2}"), Ok(".+0000L3}"), Ok(kEnd)},
       false,
       Ending::Whole,
       {"   L1", "   L2", "   L3"},
       true,
       false},
      {"empty reading", {Ok(kEnd)}, false, Ending::Whole, {}, true, false},
      {"refused at start", {Ok(kErr)}, false, Ending::PrinterError, {}, false, true},
      {"error mid-reading ends it",
       {Ok(".+0000L1}"), Ok(kErr), Ok(".+0000L3}")},
       false,
       Ending::PrinterError,
       {"   L1"},
       true,
       true},
      {"error line kept, reading goes on",
       {Ok(".+0000L1}"), Ok(kErr), Ok(".+0000L3}"), Ok(kEnd)},
       true,
       Ending::PrinterError,
       {"   L1", "   Falha na leitura", "   L3"},
       true,
       false},
      {"two error lines in a row end it",
       {Ok(".+0000L1}"), Ok(kErr), Ok(kErr), Ok(kEnd)},
       true,
       Ending::PrinterError,
       {"   L1", "   Falha na leitura"},
       true,
       true},
      {"over-long reply kept as it came",
       {Ok(".+0000L1}"), With(LinkReplyStatus::Overlong, cut)},
       false,
       Ending::CutReply,
       {"   L1", cut},
       true,
       true},
      {"garbage is no line",
       {Ok(".+0000L1}"), Ok("\xff\xfe~#@%&*}")},
       false,
       Ending::UnframedReply,
       {"   L1"},
       true,
       true},
      {"reply without brace", {Ok(".+0000L1}"), Ok(".+0000L2")}, false, Ending::UnframedReply, {"   L1"}, true, true},
      {"unterminated by time-out",
       {Ok(".+0000L1}"), With(LinkReplyStatus::Unterminated, ".+00")},
       false,
       Ending::UnterminatedReply,
       {"   L1"},
       true,
       true},
      {"silent at start", {}, false, Ending::NoAnswer, {}, false, true},
      {"silent mid-reading", {Ok(".+0000L1}")}, false, Ending::StoppedAnswering, {"   L1"}, true, true},
      {"device gone", {Ok(".+0000L1}"), With(LinkReplyStatus::Gone)}, false, Ending::LineGone, {"   L1"}, true, true},
      // A line that gives back what it is sent, and a printer that answers
      // ".+}" to everything, would otherwise fill the file with blank lines.
      {"our own command coming back",
       {Ok(".+0000L1}"), Ok(ecf::NextLineCommand())},
       false,
       Ending::UnframedReply,
       {"   L1"},
       true,
       true},
      {"our own start coming back", {Ok(kStart)}, false, Ending::UnframedReply, {}, false, true},
      {"a line with nothing in it", {Ok(".+0000L1}"), Ok(".+}")}, false, Ending::PrinterError, {"   L1"}, true, true},
      {"an empty start", {Ok(".+0000}")}, false, Ending::PrinterError, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLink link(c.replies);
    MemorySink sink;
    CaptureOptions options;
    options.goOnAfterErrorLine = c.goOnAfterErrorLine;
    // Options are left at their defaults apart from goOnAfterErrorLine, so the default line limit
    // is in force but never reached by these short scripts.
    const CaptureOutcome out = ecf::capture::CaptureReading(kStart, link, sink, options);
    EXPECT_EQ(out.ending, c.ending);
    EXPECT_EQ(sink.lines, c.lines);
    // The count of written lines includes the cut reply, which is written as-is.
    EXPECT_EQ(out.lines, c.lines.size());
    EXPECT_EQ(out.fileKept, c.fileKept);
    // ASSERT because front() and back() need at least one command; kStart is always sent here
    // since Prepare succeeds.
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent.front(), kStart);
    EXPECT_EQ(link.sent.back() == "interrupt-only", c.interruptOnly);
    // Exit status 0 goes only with Whole. The kept-error case reads to the end frame yet ends
    // PrinterError, so it exits non-zero.
    EXPECT_EQ(out.ExitStatus() == 0, c.ending == Ending::Whole);
  }
}

TEST(ReadingCapture, StopSendsTheInterruptAsARequestAndKeepsWhatCame) {
  ScriptedLink link({Ok(".+0000L1}"), Ok(".+0000L2}"), Ok(".+0000L3}"), Ok(kEnd)});
  MemorySink sink;
  int between = 0;
  ecf::capture::CaptureHooks hooks;
  hooks.betweenLines = [&] { ++between; };
  // Traced through the sent list: kStart brings L1 and the first betweenLines call, then
  // NextLineCommand brings L2 and the second. The stop is seen there.
  hooks.stopRequested = [&] { return between == 2; };
  const CaptureOutcome out = ecf::capture::CaptureReading(kStart, link, sink, {}, hooks);
  EXPECT_EQ(out.ending, Ending::Stopped);
  EXPECT_EQ(out.ExitStatus(), ecf::capture::kExitStopped);
  // The printer still sent L3 for the interrupt: a line of the reading, kept.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"   L1", "   L2", "   L3"}));
  // The stop goes out as InterruptCommand() through Exchange, so its reply is read. L3 answers it
  // and is written, the interrupt is sent again, and kEnd answers that. The ending is still
  // Stopped, not Whole.
  EXPECT_EQ(link.sent, (std::vector<std::string>{kStart, ecf::NextLineCommand(), ecf::InterruptCommand(),
                                                 ecf::InterruptCommand()}));
}

TEST(ReadingCapture, FileFailuresKeepWhatWasWrittenAndNeverSendBeforeTheFileIsReady) {
  {
    SCOPED_TRACE("the drive refuses before anything is sent");
    ScriptedLink link({Ok(".+0000L1}"), Ok(kEnd)});
    MemorySink sink;
    // A drive that refuses in Prepare stops the capture before anything is sent, so there is
    // nothing to interrupt.
    sink.prepareOk = false;
    const CaptureOutcome out = ecf::capture::CaptureReading(kStart, link, sink);
    EXPECT_EQ(out.ending, Ending::FileError);
    EXPECT_TRUE(link.sent.empty());
  }
  {
    SCOPED_TRACE("a full disk at the second line");
    ScriptedLink link({Ok(".+0000L1}"), Ok(".+0000L2}"), Ok(kEnd)});
    MemorySink sink;
    // The second Write fails. The detail is the sink's Error() text, L1 stays written, and the
    // reading is cut with the bare interrupt.
    sink.failAtLine = 2;
    const CaptureOutcome out = ecf::capture::CaptureReading(kStart, link, sink);
    EXPECT_EQ(out.ending, Ending::FileError);
    EXPECT_EQ(out.detail, "disk: full");
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"   L1"}));
    EXPECT_EQ(link.sent.back(), "interrupt-only");
  }
}

TEST(ReadingCapture, LineLimitInterruptsAReadingThatNeverEnds) {
  // Fifty lines and no end frame; the limit of 10 has to stop it.
  std::deque<LinkReply> endless(50, Ok(".+0000L}"));
  ScriptedLink link(endless);
  MemorySink sink;
  CaptureOptions options;
  options.maxLines = 10;
  const CaptureOutcome out = ecf::capture::CaptureReading(kStart, link, sink, options);
  EXPECT_EQ(out.ending, Ending::TooManyLines);
  EXPECT_EQ(sink.lines.size(), 10u);
  EXPECT_EQ(link.sent.back(), "interrupt-only");
}

// Every capture has the line limit, unless it asks for a lower one.
TEST(ReadingCapture, EveryCaptureStopsAReadingThatNeverEndsAtTheLimit) {
  // A link that never runs out and never ends the reading, so only the built-in limit can stop the
  // capture. last holds the latest thing sent.
  class Endless : public ecf::capture::ReadingLink {
   public:
    LinkReply Exchange(const std::string& command) override {
      last = command;
      return Ok(".+0000LINHA}");
    }
    void Interrupt() override { last = "interrupt-only"; }
    std::string last;
  } link;
  class CountingSink : public MemorySink {
   public:
    // Counts instead of storing, so kMaxReadingLines writes cost no memory. The result stays true
    // while count does not wrap.
    bool Write(const std::string&) override { return ++count > 0; }
    std::size_t count = 0;
  } sink;
  const CaptureOutcome out = ecf::capture::CaptureReading(kStart, link, sink);
  EXPECT_EQ(out.ending, Ending::TooManyLines);
  // A reading cut at the limit exits with the same status as one stopped on request.
  EXPECT_EQ(out.ExitStatus(), ecf::capture::kExitStopped);
  EXPECT_EQ(sink.count, ecf::capture::kMaxReadingLines);
  EXPECT_EQ(link.last, "interrupt-only");
}

TEST(ReadingCapture, ReportSaysWhatHappenedAndHowManyLinesTheFileHolds) {
  CaptureOutcome out;
  out.ending = Ending::Stopped;
  out.fileKept = true;
  out.filePath = "/d/LEITURA.MFR";
  out.lines = 12;
  // A kept file adds its path and the number of lines it holds.
  EXPECT_EQ(out.Report(), "Leitura interrompida a pedido. O arquivo /d/LEITURA.MFR tem 12 linhas.");
  out.ending = Ending::NoAnswer;
  out.fileKept = false;
  // The detail follows the ending's own sentence, and with no kept file the report says no file
  // was written.
  out.detail = "sem resposta em 5 s";
  EXPECT_EQ(out.Report(), "A impressora não respondeu: sem resposta em 5 s. Nenhum arquivo foi gravado.");
}

}  // namespace
