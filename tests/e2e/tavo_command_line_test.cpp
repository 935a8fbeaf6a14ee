// The tavo program from its command line, as a separate process with no one
// at the keyboard, against the emulated printer on a pseudo-terminal: the
// start command on the wire, the file on drive A: byte for byte, the
// messages on standard error and the exit status of every way it ends.
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture_tool/capture_engine.h"
#include "capture_tool/capture_messages.h"
#include "emulator/fronts.h"
#include "protocol/frames.h"
#include "talonex_version.h"
#include "tests/e2e/emulator_on_pty.h"
#include "tests/e2e/scripted_peer.h"
#include "tests/support/program_runner.h"

namespace {

namespace fs = std::filesystem;
using ecf::test::EmulatorOnPty;
using ecf::test::ReadFile;

constexpr int kBoundMs = 30000;

using TavoRun = ecf::test::ProgramRun;

// Runs tavo in `dir` (its drive A: unless --drive-a says otherwise) on the
// offscreen platform, or with no display at all when `withoutDisplay`.
TavoRun RunTavo(const std::vector<std::string>& args, const QString& dir, bool withoutDisplay = false) {
  ecf::test::RunSetup setup;
  setup.unset = QStringList{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")};
  if (withoutDisplay)
    setup.unset << QStringLiteral("QT_QPA_PLATFORM");
  else
    setup.env[QStringLiteral("QT_QPA_PLATFORM")] = QStringLiteral("offscreen");
  setup.workingDirectory = dir;
  setup.boundMs = kBoundMs;
  return ecf::test::RunProgram(QStringLiteral(TAVO_PATH), args, setup);
}

// What the capture file must hold for a reading, worked out on a copy of the
// printer: the empty first line, then every parsed reply up to the end of
// the reading (an error reply once, and the reading goes on), in CR LF.
// Stops where the printer falls silent. Empty when the start is refused.
std::string ExpectedFile(ecf::emu::EmulatedPrinter printer, const std::string& start) {
  std::string file = "\r\n";
  std::optional<std::string> reply = printer.Handle(start);
  bool first = true;
  while (reply) {
    const ecf::ParsedReply parsed = ecf::ParseReply(*reply);
    if (parsed.kind == ecf::ReplyClass::EndOfReading) break;
    if (first && parsed.kind == ecf::ReplyClass::Error) return {};
    first = false;
    file += parsed.text + "\r\n";
    reply = printer.Handle(ecf::NextLineCommand());
  }
  return file;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string Ddmmyy(const QDate& date) { return date.toString(QStringLiteral("ddMMyy")).toStdString(); }

std::string Canonical(const QString& dir) { return fs::canonical(dir.toStdString()).string(); }

std::string ClosingLine(const QString& dir, const char* file) {
  return std::string(tavo::kClosingLineLead) + Canonical(dir) + "/" + file + tavo::kClosingLineTail + "\n";
}

// Every port but `port` leads nowhere, so that the wrong port cannot pass.
std::vector<std::string> OnlyPort(int port, const std::string& device) {
  std::vector<std::string> args;
  for (int p = 1; p <= 5; ++p)
    args.push_back("--port=" + std::to_string(p) + "=" + (p == port ? device : "/nonexistent/tty"));
  return args;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TavoCommandLine, ReadmeExampleRunsWithoutADisplayAndWritesLeituraMfrInTheCurrentDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string log = dir.filePath(QStringLiteral("emulator.log")).toStdString();

  const TavoRun run = RunTavo({"--emulate", "--emulate-log", log, "2", "0001", "0100"}, dir.path(), true);

  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string start = ecf::CaptureByReductions("0001", "0100");
  const std::string file = ReadFile(dir.filePath(QStringLiteral("LEITURA.MFR")).toStdString());
  EXPECT_EQ(file, ExpectedFile(ecf::emu::EmulatedPrinter(), start));
  // 100 reductions: the title, the range, one line each, the total.
  EXPECT_EQ(CountOf(file, "\r\n"), 1 + ecf::emu::FiscalReadingLines(100, 1));
  const std::string head = "\r\n   LEITURA DA MEMORIA FISCAL\r\n   REDUCOES 0001 A 0100\r\n";
  EXPECT_EQ(file.substr(0, head.size()), head);
  EXPECT_EQ(run.out, ClosingLine(dir.path(), "LEITURA.MFR"));
  EXPECT_EQ(run.err.find("tavo:"), std::string::npos) << run.err;
  std::ifstream in(log);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, ecf::ShowEscape(start));
}

TEST(TavoCommandLine, HelpAndVersionShowTheVersionRecordWithoutADisplay) {
  QTemporaryDir dir;
  const TavoRun help = RunTavo({"--help"}, dir.path(), true);
  ASSERT_TRUE(help.finished);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* text : {"Captura leitura de memória fiscal para meio Disquete", "2.0.0.0",
                           "Digite TAVO (número da porta) (redução inicial) (redução final) para executar este "
                           "aplicativo a partir da linha de comando.",
                           "--drive-a", "--emulate", "Saída:", "  5  "})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  const TavoRun version = RunTavo({"--version"}, dir.path(), true);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("tavo ") + TALONEX_VERSION +
                             "\nTAVO 2.0.0.0 - Captura leitura de memória fiscal para meio Disquete\n");
}

// The window where no display can be opened: a clear word and a status,
// not an abort.
TEST(TavoCommandLine, WindowWithoutADisplaySaysSoAndHowToRunWithoutOne) {
  QTemporaryDir dir;
  const TavoRun run = RunTavo({}, dir.path(), true);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, tavo::kExitNoDisplay) << run.err;
  EXPECT_NE(run.err.find("não há tela disponível"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << run.err;
}

struct RangeCase {
  const char* name;
  int port;
  std::string start, end;  // as typed; dates are filled in from today
  std::string fields;      // what the start command must carry
  const char* file;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class TavoRange : public testing::TestWithParam<RangeCase> {};

// The reading type follows the length of START; reductions are padded to
// four digits, dates go as given; only the port asked for is opened.
TEST_P(TavoRange, SendsTheStartCommandAndSavesTheWholeReading) {
  RangeCase c = GetParam();
  if (c.start == "DATE") {
    const QDate today = QDate::currentDate();
    c.start = Ddmmyy(today.addDays(-10));
    c.end = Ddmmyy(today.addDays(-6));
    c.fields = c.start + c.end;
  }
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  QTemporaryDir drive;
  const bool byDates = std::string(c.file) == "LEITURA.MFD";
  const std::string start = ecf::CommandFrame(byDates ? "16" : "15", c.fields + "#");

  const TavoRun run = RunTavo(Concat(OnlyPort(c.port, printer.Device()),
                                     {"--drive-a", drive.path().toStdString(), std::to_string(c.port), c.start, c.end}),
                              QDir::tempPath());

  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> log = printer.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), ecf::ShowEscape(start));
  const std::string file = ReadFile(drive.filePath(QString::fromLatin1(c.file)).toStdString());
  EXPECT_EQ(file, ExpectedFile(*printer.startState, start));
  EXPECT_GT(CountOf(file, "\r\n"), 4);
  EXPECT_FALSE(fs::exists(drive.filePath(QString::fromLatin1(byDates ? "LEITURA.MFR" : "LEITURA.MFD")).toStdString()));
  EXPECT_EQ(run.out, ClosingLine(drive.path(), c.file));
  EXPECT_FALSE(printer.front.ReadingRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TavoRange,
    testing::Values(RangeCase{"Port2Reductions0001To0100", 2, "0001", "0100", "00010100", "LEITURA.MFR"},
                    RangeCase{"UnpaddedReductionsArePadded", 1, "12", "345", "00120345", "LEITURA.MFR"},
                    RangeCase{"SixCharactersMakeADateReading", 4, "DATE", "", "", "LEITURA.MFD"},
                    RangeCase{"ShortStartMakesAReductionReading", 5, "1", "5", "00010005", "LEITURA.MFR"}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST(TavoCommandLine, ErrorAtLineNIsSavedOnceAndTheReadingGoesOn) {
  ecf::emu::Faults faults;
  faults.errorAtLine = 4;
  EmulatorOnPty printer(faults);
  ASSERT_TRUE(printer.started);
  QTemporaryDir drive;

  const TavoRun run = RunTavo(
      Concat(OnlyPort(1, printer.Device()), {"--drive-a", drive.path().toStdString(), "1", "1", "6"}), drive.path());

  ASSERT_TRUE(run.finished);
  // The reading went on to its end, but it is no whole reading: a printer error.
  EXPECT_EQ(run.exitCode, 3) << run.err;
  const std::string file = ReadFile(drive.filePath(QStringLiteral("LEITURA.MFR")).toStdString());
  EXPECT_EQ(file, ExpectedFile(*printer.startState, ecf::CaptureByReductions("0001", "0006")));
  EXPECT_EQ(CountOf(file, "Falha na leitura"), 1) << file;
  const int lines = 1 + static_cast<int>(ecf::emu::FiscalReadingLines(6, 1));
  EXPECT_EQ(CountOf(file, "\r\n"), lines);
  EXPECT_NE(run.err.find("tavo: Erro na Impressora\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tem " + std::to_string(lines) + " linhas."), std::string::npos) << run.err;
}

TEST(TavoCommandLine, PrinterThatFallsSilentInMidReadingIsInterruptedAndWhatCameIsSaved) {
  ecf::emu::Faults faults;
  faults.dropAtLine = 4;
  EmulatorOnPty printer(faults);
  ASSERT_TRUE(printer.started);
  QTemporaryDir drive;

  const TavoRun run = RunTavo(
      Concat(OnlyPort(1, printer.Device()), {"--timeout", "1", "--drive-a", drive.path().toStdString(), "1", "1", "6"}),
      drive.path());

  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 5) << run.err;
  const std::string file = ReadFile(drive.filePath(QStringLiteral("LEITURA.MFR")).toStdString());
  EXPECT_EQ(file, ExpectedFile(*printer.startState, ecf::CaptureByReductions("0001", "0006")));
  EXPECT_EQ(CountOf(file, "\r\n"), 4);  // the empty line and lines 1 to 3
  EXPECT_NE(run.err.find("tavo: A impressora parou de responder"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tem 4 linhas."), std::string::npos) << run.err;
  EXPECT_EQ(run.out, ClosingLine(drive.path(), "LEITURA.MFR"));
  const std::vector<std::string> log = printer.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "<ESC>.41N}");
  EXPECT_FALSE(printer.front.ReadingRunning());
}

// A reading that did not end whole never replaces a whole one on the
// drive: it stays beside it under its own name, standard error says where
// each is, and every later run names it until someone deals with it.
TEST(TavoCommandLine, AnUnfinishedReadingStaysBesideTheEarlierFileAndIsNamedByLaterRuns) {
  ecf::emu::Faults faults;
  faults.dropAtLine = 4;
  EmulatorOnPty printer(faults);
  ASSERT_TRUE(printer.started);
  QTemporaryDir drive;
  const std::string target = Canonical(drive.path()) + "/LEITURA.MFR";
  const std::string whole = "\r\n   LEITURA DA MEMORIA FISCAL\r\n   uma leitura inteira de antes\r\n";
  { std::ofstream(target, std::ios::binary) << whole; }
  const std::vector<std::string> args =
      Concat(OnlyPort(1, printer.Device()), {"--timeout", "1", "--drive-a", drive.path().toStdString(), "1", "1", "6"});

  const TavoRun run = RunTavo(args, drive.path());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 5) << run.err;
  EXPECT_EQ(ReadFile(target), whole);  // byte for byte as it was
  std::vector<std::string> partials;
  for (const auto& entry : fs::directory_iterator(drive.path().toStdString()))
    if (entry.path().filename().string().rfind("LEITURA.MFR.parcial-", 0) == 0)
      partials.push_back(entry.path().string());
  ASSERT_EQ(partials.size(), 1u);
  EXPECT_EQ(ReadFile(partials[0]), ExpectedFile(*printer.startState, ecf::CaptureByReductions("0001", "0006")));
  EXPECT_NE(run.err.find("O arquivo " + partials[0] + " tem 4 linhas."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("O arquivo anterior " + target + " ficou como estava."), std::string::npos) << run.err;
  EXPECT_EQ(run.out, std::string(tavo::kClosingLineLead) + partials[0] + tavo::kClosingLineTail + "\n");

  // The next run, whole this time, takes the name and tells of the file left behind.
  EmulatorOnPty healthy;
  ASSERT_TRUE(healthy.started);
  const TavoRun next = RunTavo(
      Concat(OnlyPort(1, healthy.Device()), {"--drive-a", drive.path().toStdString(), "1", "1", "6"}), drive.path());
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_NE(next.err.find(std::string("tavo: ") + tavo::kLeftBehindLead + partials[0]), std::string::npos) << next.err;
  EXPECT_EQ(ReadFile(target), ExpectedFile(*healthy.startState, ecf::CaptureByReductions("0001", "0006")));
  EXPECT_TRUE(fs::exists(partials[0]));
}

// The printer's words on standard error can neither clear the terminal
// nor set its title.
TEST(TavoCommandLine, ThePrintersControlBytesAreShownEscaped) {
  ecf::test::ScriptedPeer peer(
      [](const std::string&) { return std::vector<std::string>{".-0004\x1b[2J\x1b]0;x\x07 falha}"}; });
  ASSERT_TRUE(peer.Start());
  QTemporaryDir drive;
  const TavoRun run = RunTavo(Concat(OnlyPort(1, peer.DevicePath()),
                                     {"--timeout", "1", "--drive-a", drive.path().toStdString(), "1", "1", "6"}),
                              drive.path());
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\\e[2J\\e]0;x\\x07 falha"), std::string::npos) << run.err;
}

// Ctrl-C, SIGTERM or SIGHUP in mid-reading: the interrupt goes out, the
// lines that came are saved, as with Esc in the log, and the status says the
// reading was stopped.
TEST(TavoCommandLine, StopSignalInMidReadingStopsTheReadingAndSavesWhatCame) {
  for (const auto& [number, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}}) {
    SCOPED_TRACE(name);
    EmulatorOnPty printer({}, 1200);  // a slow line, so that the reading is still running
    ASSERT_TRUE(printer.started);
    QTemporaryDir drive;
    QProcess process;
    ecf::test::RunSetup setup;
    setup.env[QStringLiteral("QT_QPA_PLATFORM")] = QStringLiteral("offscreen");
    ecf::test::StartProgram(process, QStringLiteral(TAVO_PATH),
                            ecf::test::ToArgs(Concat(OnlyPort(1, printer.Device()),
                                                     {"--drive-a", drive.path().toStdString(), "1", "1", "100"})),
                            setup);
    ASSERT_TRUE(process.waitForStarted(kBoundMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.Log().size() >= 3; }, kBoundMs));  // two lines asked for

    ::kill(static_cast<pid_t>(process.processId()), number);

    ASSERT_TRUE(process.waitForFinished(kBoundMs));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 5) << err;
    const std::vector<std::string> log = printer.Log();
    const auto requests = std::count(log.begin(), log.end(), "<ESC>.++}");
    const auto interrupts = std::count(log.begin(), log.end(), "<ESC>.41N}");
    EXPECT_EQ(interrupts, 1);  // the printer ends the reading on the first one
    EXPECT_EQ(log.back(), "<ESC>.41N}");
    const std::string start = ecf::CaptureByReductions("0001", "0100");
    std::string expected = "\r\n" + ecf::test::Joined(ecf::test::ReferenceLines(*printer.startState, start),
                                                      static_cast<std::size_t>(1 + requests));
    EXPECT_EQ(ReadFile(drive.filePath(QStringLiteral("LEITURA.MFR")).toStdString()), expected);
    EXPECT_LT(requests, 100);  // it did stop early
    EXPECT_NE(err.find(std::string("sinal ") + name), std::string::npos) << err;
    EXPECT_NE(err.find("tem " + std::to_string(2 + requests) + " linhas."), std::string::npos) << err;
  }
}

// Replies that are no whole reply end the reading as a printer error: what
// came is kept (a cut reply as it came, never a blank line), the printer is
// interrupted.
TEST(TavoCommandLine, RepliesThatAreNoWholeReplyEndAsAPrinterError) {
  struct Case {
    const char* fault;
    const char* message;
    int fileLines;  // -1: no file
  } cases[] = {
      {"garbage", "A impressora enviou uma resposta inválida", -1},
      {"no-brace", "A resposta da impressora não terminou", -1},
      {"overlong", "A impressora enviou uma resposta com mais de 255 caracteres", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ecf::emu::Faults faults;
    ASSERT_TRUE(ecf::emu::ParseFault(c.fault, faults));
    EmulatorOnPty printer(faults);
    ASSERT_TRUE(printer.started);
    QTemporaryDir drive;
    const TavoRun run = RunTavo(Concat(OnlyPort(1, printer.Device()),
                                       {"--time-out", "1", "--drive-a", drive.path().toStdString(), "1", "1", "6"}),
                                drive.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find(std::string("tavo: ") + c.message), std::string::npos) << run.err;
    const std::string path = drive.filePath(QStringLiteral("LEITURA.MFR")).toStdString();
    EXPECT_EQ(fs::exists(path), c.fileLines >= 0);
    if (c.fileLines >= 0) {
      const std::string file = ReadFile(path);
      EXPECT_EQ(CountOf(file, "\r\n"), c.fileLines);
      EXPECT_EQ(file.find("\r\n   \r\n"), std::string::npos);  // no blank line for it
    }
    EXPECT_EQ(printer.Log().back(), "<ESC>.41N}");
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;  // after the port options; "DRIVE" stands for the drive directory
  int exitCode;
  std::string message;  // expected on standard error
  bool printerReached;  // whether any command got to the printer
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TavoFailure : public testing::TestWithParam<FailureCase> {};

// Every way the tool ends without a new file: its status, its message, an
// earlier file on the drive left as it was, no closing line on stdout.
TEST_P(TavoFailure, EndsWithItsStatusAndMessageAndKeepsTheEarlierFile) {
  const FailureCase& c = GetParam();
  EmulatorOnPty printer(c.name == std::string("SilentPrinter") ? ecf::emu::Faults{true} : ecf::emu::Faults{});
  ASSERT_TRUE(printer.started);
  QTemporaryDir drive;
  const std::string earlier = drive.filePath(QStringLiteral("LEITURA.MFR")).toStdString();
  { std::ofstream(earlier, std::ios::binary) << "leitura anterior\r\n"; }
  const std::string notADirectory = drive.filePath(QStringLiteral("arquivo")).toStdString();
  { std::ofstream(notADirectory) << "x"; }
  std::vector<std::string> args = OnlyPort(1, printer.Device());
  args.push_back("--drive-a");
  args.push_back(drive.path().toStdString());
  for (const auto& a : c.args) args.push_back(a == "NOT_A_DIRECTORY" ? notADirectory : a);

  const TavoRun run = RunTavo(args, drive.path());

  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_NE(run.err.find("tavo: " + c.message + "\n"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(earlier), "leitura anterior\r\n");
  EXPECT_FALSE(fs::exists(drive.filePath(QStringLiteral("LEITURA.MFD")).toStdString()));
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_EQ(printer.Log().empty(), !c.printerReached);
  EXPECT_FALSE(printer.front.ReadingRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TavoFailure,
    testing::Values(
        FailureCase{"PortThatCannotBeOpened", {"2", "1", "5"}, 1, "Erro no acesso a porta.", false},
        FailureCase{"PortOutsideOneToFive", {"9", "1", "5"}, 1, "Erro no acesso a porta.", false},
        FailureCase{"StartAfterEndIsRefusedByThePrinter", {"1", "0100", "0001"}, 3, "Erro na Impressora", true},
        FailureCase{
            "PortAloneGivesAnEmptyRange", {"1"}, 2, tavo::RangeProblem(tavo::ReadingType::ByReductions, "", ""), false},
        FailureCase{"SilentPrinter", {"--time-out", "1", "1", "1", "5"}, 3, "A impressora não respondeu.", true},
        // Refused before anything is sent: the printer does not spend a reading on it.
        FailureCase{"DriveThatCannotBeWritten",
                    {"--drive-a", "NOT_A_DIRECTORY", "1", "1", "5"},
                    4,
                    "Erro no acesso a unidade",
                    false},
        FailureCase{"RangeThatOverflowsTheCommandBuffer",
                    {"1", "010101", std::string(600, '9')},
                    2,
                    tavo::RangeProblem(tavo::ReadingType::ByDates, "010101", std::string(600, '9')),
                    false},
        // A Z reduction smuggled in behind the range never reaches the printer.
        FailureCase{"RangeCarryingASecondCommand",
                    {"1", "010123", "}\x1b.14N171226}"},
                    2,
                    tavo::RangeProblem(tavo::ReadingType::ByDates, "010123", "}\x1b.14N171226}"),
                    false},
        FailureCase{"PortThatIsNoNumber",
                    {"x", "1", "5"},
                    2,
                    "a porta deve ser um número inteiro (recebido 'x'); veja 'tavo --help'",
                    false},
        FailureCase{"FourthArgument",
                    {"1", "1", "5", "6"},
                    2,
                    "argumentos demais: tavo recebe PORTA INÍCIO FIM (recebidos 4); veja 'tavo --help'",
                    false},
        FailureCase{
            "UnknownOption", {"--disk", "1", "1", "5"}, 2, "opção desconhecida '--disk'; veja 'tavo --help'", false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
