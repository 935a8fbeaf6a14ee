// What the monitor writes: the record replays against the emulated printer
// step for step (a whole reading as its capture step), and text from
// outside can neither start a step of the record nor a line of the output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/printer.h"
#include "monitor/record.h"
#include "monitor/report.h"
#include "monitor/session.h"
#include "protocol/frames.h"
#include "script/judge.h"
#include "script/script.h"

namespace ecf::monitor {
namespace {

std::string Cmd(const std::string& number, const std::string& body = {}) { return "\x1b." + number + body + "}"; }
Moment At(long long us) { return {us, 1'700'000'000'000LL + us / 1000}; }

// A point-of-sale program's session against an emulated printer, in
// process: what it sends and what the printer answers go through a session
// into a record, as the monitor would see them on the wire.
class Recorded : public SessionSink {
 public:
  Recorded() : session_({1'000'000, false}, *this) {
    text_ = Recorder::Open({0, "Com1 (/dev/ttyS0)", "/tmp/ecf", false});
  }

  // Sends `bytes` (whatever they are) and gives the printer's answer, if any.
  void Send(const std::string& bytes) {
    session_.Feed(Side::Application, bytes, At(now_ += 100));
    // The printer reads up to the "}": bytes before the command are part of it.
    const auto reply = printer_.Handle(unread_ + bytes);
    unread_.clear();
    if (reply) session_.Feed(Side::Printer, *reply, At(now_ += 100));
  }
  // Bytes of the program with no "}" of their own.
  void Stray(const std::string& bytes) {
    session_.Feed(Side::Application, bytes, At(now_ += 100));
    unread_ += bytes;
  }
  void Silence() { session_.Tick(At(now_ += 2'000'000)); }
  std::string Close() {
    session_.Finish(At(now_ += 100));
    return text_ + recorder_.Close("fim");
  }

  std::vector<Exchange> exchanges;

 private:
  void OnExchange(const Exchange& e) override {
    exchanges.push_back(e);
    text_ += recorder_.Exchange(e);
  }
  void OnWarning(const Warning& w) override { text_ += recorder_.Warning(w); }

  emu::EmulatedPrinter printer_{emu::EmulatedPrinter()};
  Session session_;
  Recorder recorder_;
  std::string text_;
  std::string unread_;
  long long now_ = 0;
};

// Replays a record against a fresh emulated printer, as `ecfctl run` would:
// every raw step judged by its expectations, every capture step run line by
// line and its lines counted. The verdicts, one a step.
std::vector<std::string> Replay(const std::string& record, std::vector<script::Step>& steps) {
  const script::ParseResult parsed = script::ParseScript(record, "gravado.ecf");
  std::vector<std::string> verdicts;
  for (const auto& error : parsed.errors) verdicts.push_back("error: " + error.Text());
  steps = parsed.script.steps;
  emu::EmulatedPrinter printer;
  for (const script::Step& step : steps) {
    if (step.kind == script::StepKind::Raw) {
      script::ExchangeResult result;
      const auto reply = printer.Handle(step.bytes);
      result.outcome = reply ? script::ExchangeResult::Outcome::Reply : script::ExchangeResult::Outcome::Silent;
      result.reply = reply.value_or("");
      if (result.reply.size() > kReplyMaxChars) {
        result.outcome = script::ExchangeResult::Outcome::Cut;
        result.reply.resize(kReplyMaxChars);
      }
      const script::Verdict verdict = script::Judge(step.expectations, result);
      verdicts.push_back(verdict.ok ? "ok" : "FAIL " + verdict.expected + ": " + verdict.why);
    } else if (step.kind == script::StepKind::Capture) {
      long lines = 0;
      for (auto reply = printer.Handle(step.bytes); reply && ParseReply(*reply).kind == ReplyClass::Success;
           reply = printer.Handle(NextLineCommand()))
        ++lines;
      verdicts.push_back(step.lines && *step.lines == lines ? "ok" : "FAIL lines " + std::to_string(lines));
    }
  }
  return verdicts;
}

TEST(MonitorRecord, ASessionReplaysStepForStepAndAWholeReadingAsItsCaptureStep) {
  Recorded pos;
  pos.Send(Cmd("17", "123.456.789-09      "));
  pos.Send(Cmd("01", "123          0002000000000350000000000700CAFE                    T01"));
  pos.Send(Cmd("01", "ABC"));  // a mistake the printer refuses, and the replay with it
  pos.Send(Cmd("10", "01000000000700"));
  pos.Send(Cmd("12"));
  pos.Send(Cmd("15", "00010003#"));
  for (int line = 0; line < 5; ++line) pos.Send(NextLineCommand());
  pos.Send(NextLineCommand());  // the end of the reading
  pos.Stray("xyz");             // bytes before a command reach the printer with it
  pos.Send(Cmd("23"));
  const std::string record = pos.Close();

  std::vector<script::Step> steps;
  const std::vector<std::string> verdicts = Replay(record, steps);
  ASSERT_EQ(steps.size(), 7u) << record;
  EXPECT_EQ(steps[0].bytes, Cmd("17", "123.456.789-09      "));
  ASSERT_EQ(steps[0].expectations.size(), 1u);
  EXPECT_EQ(steps[0].expectations[0].status, "+0000");
  EXPECT_EQ(steps[2].expectations[0].status, "-0002");
  EXPECT_EQ(steps[5].kind, script::StepKind::Capture);
  EXPECT_EQ(steps[5].source, "capture 15 0001 0003 lines 6");
  EXPECT_EQ(steps[6].bytes, "xyz" + Cmd("23"));
  EXPECT_EQ(verdicts, std::vector<std::string>(7, "ok")) << record;
  // The decoding goes along as comments.
  EXPECT_NE(record.find("# "), std::string::npos);
  EXPECT_NE(record.find("Registrar item vendido  EdCodigo=\"123          \" EdQtde=0002000"), std::string::npos)
      << record;
  EXPECT_NE(record.find("# AVISO: comando 01 (Registrar item vendido) fora do formato: EdCodigo"), std::string::npos);
}

TEST(MonitorRecord, AReadingThatDidNotEndWholeStaysAsItWent) {
  Recorded pos;
  pos.Send(Cmd("15", "00010003#"));
  pos.Send(NextLineCommand());
  pos.Send(NextLineCommand());
  pos.Send(InterruptCommand());  // the program stopped it
  pos.Send(Cmd("23"));
  const std::string record = pos.Close();
  std::vector<script::Step> steps;
  const std::vector<std::string> verdicts = Replay(record, steps);
  ASSERT_EQ(steps.size(), 5u) << record;
  for (const script::Step& step : steps) EXPECT_EQ(step.kind, script::StepKind::Raw) << step.source;
  EXPECT_EQ(steps[3].expectations[0].status, "]0000");
  EXPECT_EQ(verdicts, std::vector<std::string>(5, "ok")) << record;
}

TEST(MonitorRecord, SilenceAndBytesThatAreNoReplyReplayAsTheyCame) {
  // A printer that says nothing, then bytes that are no reply frame, then
  // a reply past 255 characters: the session is fed as the wire had them.
  struct Sink : SessionSink {
    void OnExchange(const Exchange& e) override { text += recorder.Exchange(e); }
    void OnWarning(const Warning& w) override { text += recorder.Warning(w); }
    Recorder recorder;
    std::string text;
  } sink;
  Session session({1'000'000, false}, sink);
  session.Feed(Side::Application, Cmd("23"), At(0));
  session.Tick(At(2'000'000));
  session.Feed(Side::Application, Cmd("22"), At(2'000'100));
  session.Feed(Side::Printer, "\xff\xfe~#}", At(2'000'200));
  session.Feed(Side::Application, Cmd("21"), At(2'000'300));
  session.Feed(Side::Printer, ".+0000" + std::string(293, 'X') + "}", At(2'000'400));
  const script::ParseResult parsed = script::ParseScript(sink.text, "r.ecf");
  ASSERT_TRUE(parsed.errors.empty()) << sink.text;
  ASSERT_EQ(parsed.script.steps.size(), 3u);
  EXPECT_EQ(parsed.script.steps[0].expectations[0].kind, script::Expectation::Kind::Silent);
  // Each expectation holds for what came, and for nothing else.
  script::ExchangeResult garbage{script::ExchangeResult::Outcome::Reply, "\xff\xfe~#}", ""};
  script::ExchangeResult other{script::ExchangeResult::Outcome::Reply, ".+0000}", ""};
  EXPECT_TRUE(script::Judge(parsed.script.steps[1].expectations, garbage).ok) << sink.text;
  EXPECT_FALSE(script::Judge(parsed.script.steps[1].expectations, other).ok);
  script::ExchangeResult cut{script::ExchangeResult::Outcome::Cut, (".+0000" + std::string(293, 'X')).substr(0, 255),
                             ""};
  EXPECT_TRUE(script::Judge(parsed.script.steps[2].expectations, cut).ok) << sink.text;
  EXPECT_FALSE(script::Judge(parsed.script.steps[2].expectations, other).ok);
}

TEST(MonitorRecord, TextFromOutsideCannotStartAStepOrALine) {
  // Text holding line ends, what would read as a step after one, and (from
  // the printer) a terminal's title sequence.
  const std::string stray = "\r\nraw \\e.05}\n# x";
  const std::string words = "\r\nraw \\e.05\n# x\x1b]0;title\x07";
  std::string record, lines, json;
  struct Sink : SessionSink {
    Sink(std::string& r, std::string& l, std::string& j) : record(r), lines(l), json(j) {}
    void OnExchange(const Exchange& e) override {
      record += recorder.Exchange(e);
      AppendExchangeLines(e, lines);
      AppendExchangeJson(e, json);
    }
    void OnWarning(const Warning& w) override {
      record += recorder.Warning(w);
      AppendWarningLine(w, lines);
      AppendWarningJson(w, json);
    }
    Recorder recorder;
    std::string& record;
    std::string& lines;
    std::string& json;
  } sink(record, lines, json);
  Session session({1'000'000, false}, sink);
  session.Feed(Side::Application, stray, At(0));                            // outside any frame
  session.Feed(Side::Application, Cmd("17", words.substr(0, 15)), At(10));  // inside a frame
  session.Feed(Side::Printer, ".-0004" + words + "}", At(20));
  session.Feed(Side::Printer, stray + words, At(30));  // with no command waiting
  session.Finish(At(40));

  const script::ParseResult parsed = script::ParseScript(record, "r.ecf");
  ASSERT_TRUE(parsed.errors.empty()) << record;
  ASSERT_EQ(parsed.script.steps.size(), 1u) << record;  // the one command, nothing smuggled
  EXPECT_EQ(parsed.script.steps[0].kind, script::StepKind::Raw);
  auto clean = [](const std::string& text, std::size_t lineCount, const char* what) {
    std::size_t count = 0;
    for (char c : text) {
      if (c == '\n') {
        ++count;
        continue;
      }
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << what << ": " << text;
    }
    EXPECT_EQ(count, lineCount) << what << ":\n" << text;
  };
  // A line for the loose bytes of each side; two for the exchange and one
  // for its layout (17 wants 20 characters).
  clean(lines, 5, "lines");
  clean(json, 3, "json");
}

TEST(MonitorReport, AnExchangeReadsAsItsCommandFieldsAndReply) {
  struct Sink : SessionSink {
    void OnExchange(const Exchange& e) override { AppendExchangeLines(e, text); }
    void OnWarning(const Warning&) override {}
    std::string text;
  } sink;
  Session session({1'000'000, false}, sink);
  session.Feed(Side::Application, Cmd("10", "01000000001234{" + std::string(80, ' ') + "02000000000100"), At(1000));
  session.Feed(Side::Printer, ".+0000000000001334}", At(3450));
  session.Feed(Side::Application, Cmd("12"), At(4000));
  session.Feed(Side::Printer, ".-0006Cupom n\xe3o totalizado}", At(4100));
  const std::string blanks(40, ' ');
  EXPECT_EQ(sink.text, ClockTime(At(1000).wallMs) +
                           " 10 Totalizar Cupom  EdCodigo10[1]=01 EdValor10[1]=000000001234 EdTexto10[1]=\"" + blanks +
                           "\" EdTexto10_1[1]=\"" + blanks +
                           "\" EdCodigo10[2]=02 EdValor10[2]=000000000100\n"
                           "  resposta +0000 \"000000001334\" em 2,5 ms\n" +
                           ClockTime(At(4000).wallMs) +
                           " 12 Fechar cupom\n"
                           "  resposta -0006 \"Cupom não totalizado\" em 0,1 ms\n");
}

TEST(MonitorReport, MillisecondsInTenths) {
  const std::pair<long long, const char*> cases[] = {{0, "0,0 ms"},    {49, "0,0 ms"},           {50, "0,1 ms"},
                                                     {2449, "2,4 ms"}, {1'000'000, "1000,0 ms"}, {-5, "0,0 ms"}};
  for (const auto& [us, text] : cases) EXPECT_EQ(Milliseconds(us), text) << us;
}

}  // namespace
}  // namespace ecf::monitor
