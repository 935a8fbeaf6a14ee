// ecfctl run against the emulated printer on a pseudo-terminal: what the
// printer logs is what went down the line, so a script error shows as an
// empty log and a stopped script as a short one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QXmlStreamReader>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "capture/endings.h"
#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"

namespace ecf::test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // The loop advances `at` past each newline it finds, so "a\nb" gives {"a", "b"}, "a\n" gives
  // {"a"} with no empty last line, and empty text gives no lines.
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  // Keeps a last piece of text that has no closing newline.
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

// Every test calls Start before Write or Run, since both of those use `printer`, which stays null
// until Start builds it.
class RunScript : public ::testing::Test {
 protected:
  // The faults default to none, so Start() alone gives a printer that answers normally.
  void Start(const emu::Faults& faults = {}) {
    printer = std::make_unique<EmulatorOnPty>(faults);
    ASSERT_TRUE(printer->started) << printer->front.Error();
  }
  // Binary mode writes the script bytes exactly as given. The temporary stream closes, and so
  // flushes, at the end of the statement, before the path is handed back.
  std::string Write(const char* name, const std::string& text) {
    const std::string path = printer->FilePath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Puts "run --port 1=<emulator device> --timeout 1" in front of the caller's arguments. Each
  // script therefore reaches the emulator as port 1 with a one-second reply timeout, and options
  // such as --keep-going or --junit come after these.
  EcfctlRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"run", "--port", "1=" + printer->Device(), "--timeout", "1"});
    return RunEcfctl(args);
  }
  std::unique_ptr<EmulatorOnPty> printer;
};

const char kCoupon[] =
    "--today 14/12/2023 --now 10:20:30\n"
    "17\n"
    "expect +0000\n"
    "01 EdCodigo=1 EdQtde=1 @EdQtde EdUnitario=500 @EdUnitario EdTotal=500 @EdTotal EdDescricao=AGUA EdTributacao=T01\n"
    "expect reply ^\\.\\+0000001\n"
    "raw \\e.10010000000005\\x30\\x30}\n"  // 10 with the payment in full
    "12 CB_12=1\n"
    "expect +\n"
    "capture 15 1 10 lines 13\n";

TEST_F(RunScript, PassingScriptPrintsALineAStepAndTheSummary) {
  Start();
  const std::string script = Write("coupon.ecf", kCoupon);
  const EcfctlRun run = Run({script});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const auto lines = Lines(run.out);
  // Five step lines and one summary line: expect lines and the options line are not steps of their
  // own.
  ASSERT_EQ(lines.size(), 6u) << run.out;
  // rfind with position 0 is a starts-with test. The line must open with the step number, the
  // script path and line, and the command as sent, written with \e.
  EXPECT_EQ(lines[0].rfind("1 " + script + ":2 \\e.17", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" -> .+0000"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" ms ok expect +0000"), std::string::npos) << lines[0];
  // lines[2] is the third step, the raw frame, shown with its escapes resolved.
  EXPECT_NE(lines[2].find("\\e.1001000000000500} -> .+0000"), std::string::npos) << lines[2];
  EXPECT_NE(lines[4].find("-> 13 lines "), std::string::npos) << lines[4];
  EXPECT_NE(lines[4].find(" ok lines 13"), std::string::npos) << lines[4];
  EXPECT_EQ(lines[5], "5 passed, 0 failed");
  // Every command went down the line, the reading's line requests included.
  const auto log = printer->Log();
  // Five steps plus at least twelve more entries, which come from the line requests the capture
  // makes while reading.
  ASSERT_GE(log.size(), 5u + 12u);
  // Command 17 reaches the line padded with spaces before its brace, while the raw frame goes out
  // exactly as written.
  EXPECT_EQ(log[0], "<ESC>.17                    }");
  EXPECT_EQ(log[2], "<ESC>.1001000000000500}");
}

// A fresh printer answers 12 with -0004, so the first step's "expect +0000" fails. Without
// --keep-going, the 17 and 05 after it are never sent.
TEST_F(RunScript, FailedExpectationNamesItsLineAndStopsTheScript) {
  Start();
  const std::string script = Write("fail.ecf",
                                   "12 CB_12=1\n"
                                   "expect +0000\n"
                                   "17\n"
                                   "05\n");
  const EcfctlRun run = Run({script});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0].rfind("1 " + script + ":1 \\e.12} -> .-0004", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" FAIL expect +0000: got -0004"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "0 passed, 1 failed");
  EXPECT_EQ(printer->Log().size(), 1u);  // nothing after the failed step

  // With --keep-going, the failed step is still counted and the remaining two steps run. The exit
  // code stays 1 because one step failed.
  const EcfctlRun going = Run({"--keep-going", script});
  EXPECT_EQ(going.exitCode, 1);
  EXPECT_EQ(Lines(going.out).back(), "2 passed, 1 failed") << going.out;
}

// Every file is checked before anything is sent. Any script error gives exit code 2, nothing on
// standard output, and one message per fault on standard error, naming its file and line.
TEST_F(RunScript, ScriptErrorsOfEveryFileBeforeAnythingIsSent) {
  Start();
  const std::string good = Write("good.ecf", kCoupon);
  const std::string bad = Write("bad.ecf",
                                "17\n"
                                "99\n"                            // no such command
                                "01 EdNada=1\n"                   // no such control
                                "10 EdCodigo10\n"                 // a malformed action
                                "14 EdData=31/02/2023 @EdData\n"  // a date that fails its check
                                "53\n"
                                "expect +1\n");
  // This file is never written, so reading it fails.
  const std::string missing = printer->FilePath("missing.ecf");
  const std::string folder = printer->FilePath("folder.ecf");  // read as empty once, and run as a pass
  // A directory under a script name cannot be read as a file, so it gets the same "could not read"
  // message as the missing file.
  std::filesystem::create_directory(folder);
  const EcfctlRun run = Run({good, bad, missing, folder});
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  for (const std::string& where :
       {bad + ":2: número de comando desconhecido", bad + ":3: nenhum controle 'EdNada'", bad + ":4: ação malformada",
        bad + ":5: ", bad + ":6: 53 é a captura", bad + ":7: expect takes", missing + ": não foi possível ler",
        folder + ": não foi possível ler"})
    EXPECT_NE(run.err.find(where), std::string::npos) << where << "\n" << run.err;
  EXPECT_TRUE(printer->Log().empty());

  // With valid scripts but a device that cannot be opened, the exit code is 3 and a summary is
  // still printed, with both counts at zero.
  const EcfctlRun noPort = RunEcfctl({"run", "--port", "1=/dev/no-such-printer", good});
  EXPECT_EQ(noPort.exitCode, 3) << noPort.err;
  EXPECT_NE(noPort.err.find("/dev/no-such-printer"), std::string::npos) << noPort.err;
  EXPECT_EQ(Lines(noPort.out).back(), "0 passed, 0 failed");
}

TEST_F(RunScript, JunitReportReadsBackAsXml) {
  Start();
  const std::string first = Write("first.ecf", kCoupon);
  // The &, < and > in this name must be escaped in the report, or the XML read below fails.
  const std::string second = Write("second & <last>.ecf",
                                   "12 CB_12=1\n"
                                   "expect +0000\n"
                                   "17\n");
  const std::string report = printer->FilePath("report.xml");
  const EcfctlRun run = Run({"--junit", report, first, second});
  // Exit code 1 comes from the second script, where 12 gets -0004 against "expect +0000".
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;

  std::ifstream in(report, std::ios::binary);
  // Reads the whole report into one byte array for the XML reader.
  QXmlStreamReader xml(QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {})));
  std::vector<std::string> suites, cases;
  int failures = 0, skipped = 0;
  std::string failure;
  while (!xml.atEnd()) {
    // Only start elements are counted, and names and attributes are read from them.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"testsuite") suites.push_back(xml.attributes().value("name").toString().toStdString());
    if (xml.name() == u"testcase") cases.push_back(xml.attributes().value("name").toString().toStdString());
    if (xml.name() == u"failure") {
      ++failures;
      failure = xml.attributes().value("message").toString().toStdString();
    }
    if (xml.name() == u"skipped") ++skipped;
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Each script file becomes one testsuite, named by its path as given.
  EXPECT_EQ(suites, (std::vector<std::string>{first, second}));
  // Seven cases: five steps from the first script and two from the second. cases[5] is therefore
  // the second script's first step, named by its line and its text.
  ASSERT_EQ(cases.size(), 7u);
  EXPECT_EQ(cases[0], "line 2: 17");
  EXPECT_EQ(cases[5], "line 1: 12 CB_12=1");
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(failure, "expect +0000: got -0004");
  // The 17 that follows the failed step is not run and is reported as skipped.
  EXPECT_EQ(skipped, 1);
}

// On a silent printer the first 17 passes because it expects silence. The second 17 has no
// expectation, so it fails with "no reply". The capture also fails, and --keep-going lets all
// three steps run.
TEST_F(RunScript, SilentPrinter) {
  emu::Faults silent;
  silent.silent = true;
  Start(silent);
  const std::string script = Write("silent.ecf",
                                   "17\n"
                                   "expect silent\n"
                                   "17\n"
                                   "capture 13\n");
  const EcfctlRun run = Run({"--keep-going", script});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_NE(lines[0].find("-> (silent)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" ok expect silent"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(" FAIL: no reply"), std::string::npos) << lines[1];
  // The capture ends as the capture engine ends a reading that never started.
  const capture::EndingRule& rule = capture::RuleOf(capture::Ending::NoAnswer);
  const std::string message = rule.message;  // its closing "." gives way to the detail
  EXPECT_NE(lines[2].find(" FAIL: " + message.substr(0, message.size() - 1)), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "1 passed, 2 failed");
  // The last frame on the line depends on the ending rule. If the rule interrupts, the
  // interrupting command is logged last; otherwise the capture's own request is.
  EXPECT_EQ(printer->Log().back(), rule.interrupts ? "<ESC>.41N}" : "<ESC>.13#}");
}

// A stop signal ends the run between two steps: the step under way ends,
// its line and every earlier one are written, nothing more is sent. The
// first line reaching the pipe while the printer keeps the second step
// waiting is what tells the test to send the signal.
TEST_F(RunScript, StopSignalEndsTheRunBetweenSteps) {
  emu::Faults silent;
  silent.silent = true;
  Start(silent);
  const std::string script = Write("stopped.ecf", "17\nexpect silent\n17\nexpect silent\n17\nexpect silent\n");
  QProcess process;
  // The process is started directly instead of through RunEcfctl, so the test can read its output
  // as it comes and signal it while it is still running.
  process.start(QStringLiteral(ECFCTL_PATH),
                ToArgs({"run", "--port", "1=" + printer->Device(), "--timeout", "1", script}));
  ASSERT_TRUE(process.waitForStarted(10000));
  QByteArray out;
  while (!out.contains('\n') && process.waitForReadyRead(20000)) out += process.readAllStandardOutput();
  ASSERT_TRUE(out.startsWith("1 ")) << out.toStdString();
  ::kill(static_cast<pid_t>(process.processId()), SIGINT);
  ASSERT_TRUE(process.waitForFinished(20000));
  out += process.readAllStandardOutput();
  const std::string err = process.readAllStandardError().toStdString();
  // A normal exit with code 5 shows that ecfctl caught SIGINT and wound down, rather than being
  // killed by it.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 5) << err;
  const auto lines = Lines(out.toStdString());
  ASSERT_EQ(lines.size(), 3u) << out.toStdString();
  EXPECT_EQ(lines[1].rfind("2 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "2 passed, 0 failed");
  EXPECT_NE(err.find("SIGINT"), std::string::npos) << err;
  // Only the first two 17s went down the line; the third step was never sent.
  EXPECT_EQ(printer->Log().size(), 2u);
}

TEST_F(RunScript, SendJournalReplays) {
  Start();
  const std::string journal = printer->FilePath("send.ecf");
  // Four separate send runs, each adding its command and the reply it got to the same journal. A
  // fresh printer answers 12 with -0004 and 05 with -0009.
  for (const std::vector<std::string>& command : {std::vector<std::string>{"12", "CB_12=1"}, {"17"}, {"05"}, {"05"}}) {
    std::vector<std::string> args = {"send", "--port", printer->Device(), "--journal", journal};
    args.insert(args.end(), command.begin(), command.end());
    const EcfctlRun sent = RunEcfctl(args);
    ASSERT_TRUE(sent.finished);
    // Any complaint mentioning the journal on standard error counts as a failure here.
    EXPECT_EQ(sent.err.find("journal"), std::string::npos) << sent.err;
  }
  const std::string text = ReadFile(journal);
  // A bare --port device with no --handshake is recorded as port 1 with handshake dsr.
  EXPECT_NE(text.find("port 1\nhandshake dsr\n"), std::string::npos) << text;
  EXPECT_NE(text.find("raw \\e.12}\nexpect -0004\n"), std::string::npos) << text;
  EXPECT_NE(text.find("raw \\e.05}\nexpect -0009\n"), std::string::npos) << text;

  EmulatorOnPty fresh;
  ASSERT_TRUE(fresh.started);
  // The journal is run as an ordinary script against a new emulator. Each raw line and its expect
  // line form one step, so four steps pass only if the new printer gives the same replies.
  const EcfctlRun replay = RunEcfctl({"run", "--port", "1=" + fresh.Device(), journal});
  EXPECT_EQ(replay.exitCode, 0) << replay.out << replay.err;
  EXPECT_EQ(Lines(replay.out).back(), "4 passed, 0 failed") << replay.out;
}

}  // namespace
}  // namespace ecf::test
