// The capture tool's engine over a scripted printer link: the start command,
// the range checks, the log, the file on the drive and the messages. The
// capture's own endings are tested with the shared capture; here what the
// tool adds to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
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
using tavo::CaptureEngine;
using tavo::CaptureRequest;
using tavo::CaptureResult;
using tavo::Ending;
using tavo::ReadingType;

const std::string kEsc(1, ecf::kEsc);

// A printer link that answers from a script: one entry per ReceiveReply.
// An entry that is empty stands for silence (the link's time-out); the
// script running dry is silence too.
class ScriptedLink : public ecf::PrinterLinkBinding {
 public:
  struct Entry {
    std::string text;
    std::string error;  // what LastError() tells after this reply
  };

  std::int32_t OpenLink(std::int32_t port, std::int32_t timeout, std::int32_t a, std::int32_t b) override {
    opened.push_back({port, timeout, a, b});
    error_ = openResult == 0 ? "" : "cannot open";
    return openResult;
  }
  void SendCommand(const char* buffer) override {
    sent.emplace_back(buffer);
    error_.clear();
  }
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
    if (entry.text.empty() && entry.error.empty()) entry.error = "silent";
    const std::size_t n = std::min(entry.text.size(), static_cast<std::size_t>(capacity));
    entry.text.copy(buffer, n);
    buffer[n] = '\0';
    error_ = entry.error;
  }
  std::string LastError() const override { return error_; }

  void Answer(const std::string& text) { script.push_back({text, ""}); }
  void Silence() { script.push_back({"", ""}); }

  std::int32_t openResult = 0;
  std::vector<std::vector<std::int32_t>> opened;
  std::vector<std::string> sent;
  std::vector<std::int32_t> capacities;
  int receives = 0;
  std::deque<Entry> script;
  const std::string* endless = nullptr;  // answer this forever once the script is done

 private:
  std::string error_;
};

std::string Line(const std::string& payload) { return ".+0000" + payload + "}"; }
std::string ErrorLine(const std::string& code, const std::string& message) { return ".-" + code + message + "}"; }
const std::string kEnd = ".]0000}";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string CrLfJoined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavo-engine-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    drive = pattern;
  }
  void TearDown() override { fs::remove_all(drive); }

  CaptureRequest Request(ReadingType type, std::string start, std::string end) const {
    CaptureRequest r;
    r.port = 2;
    r.type = type;
    r.start = std::move(start);
    r.end = std::move(end);
    r.driveDir = drive.string();
    return r;
  }

  CaptureResult Run(const CaptureRequest& request) {
    tavo::CaptureHooks hooks;
    hooks.processEvents = [this] {
      ++eventRounds;
      if (onEvents) onEvents();
    };
    hooks.lineAdded = [this](const std::string& l) { trace.push_back("line:" + l); };
    hooks.showMessage = [this](const std::string& m, const std::string& d) {
      trace.push_back("msg:" + m);
      details.push_back(d);
    };
    engine = std::make_unique<CaptureEngine>(link, hooks);
    return engine->Run(request);
  }

  std::string Closing(ReadingType type) const {
    return std::string(tavo::kClosingLineLead) +
           (fs::absolute(drive).lexically_normal() / tavo::CaptureFileName(type)).string() + tavo::kClosingLineTail;
  }

  fs::path drive;
  ScriptedLink link;
  std::unique_ptr<CaptureEngine> engine;
  std::function<void()> onEvents;
  int eventRounds = 0;
  std::vector<std::string> trace;
  std::vector<std::string> details;
};

TEST_F(EngineTest, ThreeLineReadingGivesFiveFileLinesAndTheClosingLinesOnlyInTheLog) {
  link.Answer(Line("LEITURA DA MEMORIA FISCAL"));
  link.Answer(Line("RED 0001 01/02/23"));
  link.Answer(Line("RED 0002 02/02/23"));
  link.Answer(Line("RED 0003 03/02/23"));
  link.Answer(kEnd);

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "0001", "0100"));

  EXPECT_EQ(r.end, Ending::Whole);
  EXPECT_EQ(r.ExitStatus(), 0);
  EXPECT_EQ(r.lines, 5u);
  ASSERT_EQ(link.opened.size(), 1u);
  EXPECT_EQ(link.opened[0], (std::vector<std::int32_t>{2, 5, 0, 0}));
  const std::vector<std::string> expectedSent = {kEsc + ".1500010100#}", kEsc + ".++}", kEsc + ".++}", kEsc + ".++}",
                                                 kEsc + ".++}"};
  EXPECT_EQ(link.sent, expectedSent);
  for (auto c : link.capacities) EXPECT_EQ(c, 255);

  const std::vector<std::string> fileLines = {"", "   LEITURA DA MEMORIA FISCAL", "   RED 0001 01/02/23",
                                              "   RED 0002 02/02/23", "   RED 0003 03/02/23"};
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined(fileLines));
  EXPECT_FALSE(fs::exists(drive / "LEITURA.MFD"));
  EXPECT_EQ(std::distance(fs::directory_iterator(drive), fs::directory_iterator()), 1);  // no new file left over
  EXPECT_TRUE(r.messages.empty());
  // The window saw every line after the leading empty one, then the closing lines.
  std::vector<std::string> seen;
  for (std::size_t i = 1; i < fileLines.size(); ++i) seen.push_back("line:" + fileLines[i]);
  seen.insert(seen.end(), {"line:", "line:", "line:" + Closing(ReadingType::ByReductions)});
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
  const Case cases[] = {
      {ReadingType::ByReductions, "0001", "0100", "00010100", "LEITURA.MFR"},
      {ReadingType::ByReductions, "12", "345", "00120345", "LEITURA.MFR"},
      {ReadingType::ByDates, "010223", "280223", "010223280223", "LEITURA.MFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end);
    link = ScriptedLink{};
    link.Answer(Line("X"));
    link.Answer(kEnd);
    const CaptureResult r = Run(Request(c.type, c.start, c.end));
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent[0], kEsc + (c.type == ReadingType::ByDates ? ".16" : ".15") + c.fields + "#}");
    EXPECT_EQ(fs::path(r.filePath).filename(), c.file);
    EXPECT_TRUE(fs::exists(drive / c.file));
  }
}

// Nothing goes to the printer that is not a range of its kind: a "}" and an
// ESC in a range would make a second command of their own.
TEST_F(EngineTest, RangeThatIsNotWhatItClaimsIsRefusedBeforeThePortIsOpened) {
  struct Case {
    ReadingType type;
    std::string start;
    std::string end;
  };
  const Case cases[] = {
      {ReadingType::ByDates, "010123", "}" + kEsc + ".14N171226}"},  // a Z reduction smuggled in
      {ReadingType::ByReductions, "1", "2}" + kEsc + ".17}"},
      {ReadingType::ByReductions, "12345", "1"},
      {ReadingType::ByReductions, "", "5"},
      {ReadingType::ByReductions, "1", "1\r"},
      {ReadingType::ByDates, "310223", "010323"},  // no 31 February
      {ReadingType::ByDates, "0102", "280223"},
      {ReadingType::ByReductions, "1", std::string(600, '9')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " / " + c.end);
    link = ScriptedLink{};
    trace.clear();
    const CaptureResult r = Run(Request(c.type, c.start, c.end));
    EXPECT_EQ(r.end, Ending::BadRequest);
    EXPECT_EQ(r.ExitStatus(), 2);
    EXPECT_TRUE(link.opened.empty());
    EXPECT_TRUE(link.sent.empty());
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].rfind(tavo::kBadRangeLead, 0), 0u) << r.messages[0];
    // The message shows the bytes safely: no ESC reaches the terminal.
    EXPECT_EQ(r.messages[0].find(ecf::kEsc), std::string::npos);
  }
}

// An error line is kept once and the reading goes on; the ending says the
// printer failed all the same.
TEST_F(EngineTest, ErrorReplyInTheReadingIsKeptOnceAndTheCaptureEndsAsAPrinterError) {
  link.Answer(Line("INICIO"));
  link.Answer(Line("L1"));
  link.Answer(ErrorLine("0018", "Falha na leitura"));
  link.Answer(Line("L3"));
  link.Answer(kEnd);

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "9"));

  EXPECT_EQ(r.end, Ending::PrinterError);
  EXPECT_EQ(r.ExitStatus(), 3);
  const std::vector<std::string> lines = {"", "   INICIO", "   L1", "   Falha na leitura", "   L3"};
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined(lines));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "line:   Falha na leitura"), 1);
  EXPECT_EQ(r.messages, (std::vector<std::string>{"Erro na Impressora"}));
  EXPECT_EQ(details.back(), "Falha na leitura. O arquivo " + r.filePath + " tem 5 linhas.");
  EXPECT_EQ(link.sent.back(), kEsc + ".++}");  // the printer ended the reading itself: no interrupt
}

TEST_F(EngineTest, ErrorReplyToTheStartCommandInterruptsAndLeavesTheEarlierFile) {
  { std::ofstream(drive / "LEITURA.MFR", std::ios::binary) << "antiga\r\n"; }
  link.Answer(ErrorLine("0012", "Faixa invalida"));

  const CaptureResult r = Run(Request(ReadingType::ByReductions, "0100", "0001"));

  EXPECT_EQ(r.end, Ending::PrinterError);
  EXPECT_EQ(link.sent, (std::vector<std::string>{kEsc + ".1501000001#}", kEsc + ".41N}"}));
  EXPECT_EQ(link.receives, 1);  // the interrupt's reply is not fetched
  EXPECT_EQ(trace, (std::vector<std::string>{"line:   Faixa invalida", "msg:Erro na Impressora"}));
  EXPECT_FALSE(r.fileKept);
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), "antiga\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(drive), fs::directory_iterator()), 1);
  EXPECT_EQ(r.ExitStatus(), 3);
}

TEST_F(EngineTest, PortThatCannotBeOpenedSendsNothing) {
  link.openResult = 2;
  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "2"));
  EXPECT_EQ(r.end, Ending::PortNotOpened);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(r.messages, (std::vector<std::string>{"Erro no acesso a porta."}));
  EXPECT_EQ(r.linkError, "cannot open");
  EXPECT_EQ(r.ExitStatus(), 1);
}

TEST_F(EngineTest, DriveThatCannotTakeTheFileIsRefusedBeforeAnythingIsSent) {
  CaptureRequest request = Request(ReadingType::ByReductions, "1", "9");
  request.driveDir = (drive / "no-such-folder").string();
  const CaptureResult r = Run(request);
  EXPECT_EQ(r.end, Ending::FileError);
  EXPECT_EQ(r.ExitStatus(), 4);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(r.messages, (std::vector<std::string>{"Erro no acesso a unidade"}));
  EXPECT_NE(details.back().find("no-such-folder"), std::string::npos);
}

// Esc in mid-reading: the interrupt goes out as the next request until the
// printer ends the reading; what came is put in place, and the status says
// the reading was stopped.
TEST_F(EngineTest, EscInMidReadingInterruptsAndKeepsWhatCame) {
  link.Answer(Line("INICIO"));
  link.Answer(Line("L1"));
  link.Answer(Line("L2"));
  link.Answer(kEnd);
  onEvents = [this] {
    if (eventRounds == 2) engine->RequestInterrupt();
  };
  const CaptureResult r = Run(Request(ReadingType::ByReductions, "1", "9"));
  EXPECT_EQ(r.end, Ending::Stopped);
  EXPECT_EQ(r.ExitStatus(), 5);
  EXPECT_EQ(link.sent,
            (std::vector<std::string>{kEsc + ".1500010009#}", kEsc + ".++}", kEsc + ".41N}", kEsc + ".41N}"}));
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined({"", "   INICIO", "   L1", "   L2"}));
  EXPECT_EQ(r.messages, (std::vector<std::string>{"Leitura interrompida a pedido."}));
  EXPECT_EQ(details.back(), "O arquivo " + r.filePath + " tem 4 linhas.");
}

TEST_F(EngineTest, RepliesAreStoredAsTheBytesReceived) {
  const std::string accented = "\xc7\xc3O \xe9";  // cp1252: "ÇÃO é"
  link.Answer(Line(accented));
  link.Answer(kEnd);
  Run(Request(ReadingType::ByReductions, "1", "9"));
  EXPECT_EQ(ReadBytes(drive / "LEITURA.MFR"), CrLfJoined({"", "   " + accented}));
}

}  // namespace
