// ecfctl capture against the emulated printer on a pseudo-terminal: the
// file is the parsed reading byte for byte (CR LF), and a reading that ends
// badly (error reply, printer gone quiet, Ctrl-C) keeps every line that had
// arrived and leaves the printer interrupted.
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <utility>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"

namespace ecf::test {
namespace {

const std::string kInterruptLogged = "<ESC>.41N}";

std::string DatesOf(const emu::EmulatedPrinter& printer, int first, int last) {
  const auto& memory = printer.FiscalMemory();
  return memory.at(static_cast<std::size_t>(first - 1)).date + " " + memory.at(static_cast<std::size_t>(last - 1)).date;
}

// The Leitura X carries the printer's time of day, which moves on between
// the reference and the capture: only that is left out of the comparison.
std::string WithoutTimeOfDay(std::string text) {
  for (std::size_t at = 0; (at = text.find("HORA ", at)) != std::string::npos; at += 5)
    if (at + 13 <= text.size()) text.replace(at + 5, 8, "hh:mm:ss");
  return text;
}

struct ReadingCase {
  const char* name;
  std::vector<std::string> reading;  // ecfctl's positional arguments
  std::string startCommand;          // what it must send
};

class WholeReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(WholeReading, FileHoldsEveryParsedLineInCrLf) {
  const ReadingCase& c = GetParam();
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  std::vector<std::string> reading = c.reading;
  std::string start = c.startCommand;
  if (reading[0] == "16") {  // dates of reductions 5 and 9 of this printer
    const std::string dates = DatesOf(*printer.startState, 5, 9);
    reading = {"16", dates.substr(0, 6), dates.substr(7)};
    start = CaptureByDates(reading[1], reading[2]);
  }
  const std::vector<std::string> expected = ReferenceLines(*printer.startState, start);
  ASSERT_GE(expected.size(), 3u);

  const std::string out = printer.FilePath("reading.txt");
  std::vector<std::string> args = {"capture", "--port", printer.Device(), "--out", out};
  args.insert(args.end(), reading.begin(), reading.end());
  const EcfctlRun run = RunEcfctl(args);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(WithoutTimeOfDay(ReadFile(out)), WithoutTimeOfDay(Joined(expected)));
  // One line on standard error, the ending: no progress where it is no terminal.
  EXPECT_EQ(run.err, "ecfctl capture: Leitura concluída. O arquivo " + out + " tem " + std::to_string(expected.size()) +
                         " linhas.\n");
  const std::vector<std::string> log = printer.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), ShowEscape(start));
  EXPECT_EQ(log.size(), expected.size() + 1);  // the start, then one request per further line and the end
  EXPECT_FALSE(printer.front.ReadingRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Readings, WholeReading,
    testing::Values(ReadingCase{"ByReductionsPadded", {"15", "1", "12"}, CaptureByReductions("0001", "0012")},
                    ReadingCase{"ByDates", {"16"}, ""}, ReadingCase{"LeituraX", {"13"}, CaptureLeituraX()}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

TEST(EcfctlCapture, WithoutOutGoesToStandardOutput) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  const std::vector<std::string> expected = ReferenceLines(*printer.startState, CaptureByReductions("0002", "0004"));
  const EcfctlRun run = RunEcfctl({"capture", "--port", printer.Device(), "--handshake", "xon", "15", "0002", "0004"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Joined(expected));
}

struct BadEnding {
  const char* name;
  const char* fault;
  int exitCode;
  const char* errContains;
};

class ReadingThatEndsBadly : public testing::TestWithParam<BadEnding> {};

// The fault strikes at line 5: lines 1 to 4 are in the file, the printer is
// sent the interrupt, and the exit code says why.
TEST_P(ReadingThatEndsBadly, KeepsTheLinesSoFarAndInterrupts) {
  const BadEnding& c = GetParam();
  emu::Faults faults;
  ASSERT_TRUE(emu::ParseFault(c.fault, faults));
  EmulatorOnPty printer(faults);
  ASSERT_TRUE(printer.started) << printer.front.Error();
  const std::vector<std::string> expected =
      ReferenceLines(emu::EmulatedPrinter(*printer.startState), CaptureByReductions("0001", "0010"));
  ASSERT_EQ(expected.size(), 4u);

  const std::string out = printer.FilePath("reading.txt");
  const EcfctlRun run =
      RunEcfctl({"capture", "--port", printer.Device(), "--timeout", "1", "--out", out, "15", "0001", "0010"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tem 4 linhas."), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(out), Joined(expected));
  ASSERT_FALSE(printer.Log().empty());
  EXPECT_EQ(printer.Log().back(), kInterruptLogged);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadingThatEndsBadly,
                         testing::Values(BadEnding{"ErrorReply", "error-at=5", 3, "Erro na Impressora: "},
                                         BadEnding{"PrinterGoesQuiet", "drop-at=5", 5,
                                                   "A impressora parou de responder"}),
                         [](const testing::TestParamInfo<BadEnding>& info) { return std::string(info.param.name); });

// A start that is refused, unanswered, or answered with what is no whole
// reply: the printer is interrupted and nothing is written as a line but
// what the printer really sent (a cut reply as it came, never a blank line).
TEST(EcfctlCapture, StartThatIsNoWholeReplyEndsAsAPrinterError) {
  struct Case {
    const char* fault;
    std::vector<std::string> reading;
    const char* errContains;
    std::optional<std::string> file;  // none: no file at all
  } cases[] = {
      {"", {"15", "0050", "0010"}, "Erro na Impressora: ", std::nullopt},  // start after end
      {"silent", {"13"}, "A impressora não respondeu", std::nullopt},
      {"garbage", {"13"}, "resposta inválida", std::nullopt},
      {"no-brace", {"13"}, "não terminou com \"}\"", std::nullopt},
      {"overlong", {"13"}, "mais de 255 caracteres", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    emu::Faults faults;
    if (*c.fault) {
      ASSERT_TRUE(emu::ParseFault(c.fault, faults));
    }
    EmulatorOnPty printer(faults);
    ASSERT_TRUE(printer.started) << printer.front.Error();
    const std::string out = printer.FilePath("reading.txt");
    std::vector<std::string> args = {"capture", "--port", printer.Device(), "--timeout", "1", "--out", out};
    args.insert(args.end(), c.reading.begin(), c.reading.end());
    const EcfctlRun run = RunEcfctl(args);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
    EXPECT_EQ(std::filesystem::exists(out), c.file.has_value());
    if (c.file) {
      const std::string file = ReadFile(out);
      EXPECT_EQ(file.size(), 255u + 2u);  // what came of the reply, never a blank line
      EXPECT_EQ(file.find("   \r\n"), std::string::npos);
    }
    EXPECT_EQ(printer.Log().back(), kInterruptLogged);
  }
}

TEST(EcfctlCapture, BadArgumentsExitTwo) {
  const char* cases[][4] = {
      {"15", "12345", "1", "até quatro dígitos"},
      {"16", "310223", "010323", "DDMMAA ou DD/MM/AAAA"},
      {"15", "1", nullptr, "dê 13, ou 15"},
      {"14", nullptr, nullptr, "dê 13, ou 15"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"capture", "--port", "/dev/null"};
    for (int i = 0; i < 3 && c[i]; ++i) args.push_back(c[i]);
    const EcfctlRun run = RunEcfctl(args);
    EXPECT_EQ(run.exitCode, 2) << c[0];
    EXPECT_NE(run.err.find(c[3]), std::string::npos) << run.err;
  }
}

// Ctrl-C, SIGTERM and SIGHUP stop the reading between two lines: the lines
// that came stay, the printer is interrupted, the status says stopped.
TEST(EcfctlCapture, StopSignalsStopBetweenLinesKeepingThemAndInterrupt) {
  for (const auto& [number, name] : {std::pair{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(name);
    // A long reading at 9600 baud, so that the signal comes in the middle of it.
    emu::PrinterOptions big;
    big.linesPerRecord = 10;
    EmulatorOnPty printer({}, 9600, big);
    ASSERT_TRUE(printer.started) << printer.front.Error();
    const std::vector<std::string> expected = ReferenceLines(*printer.startState, CaptureByReductions("0001", "0100"));
    const std::string out = printer.FilePath("reading.txt");

    QProcess process;
    process.start(QStringLiteral(ECFCTL_PATH),
                  ToArgs({"capture", "--port", printer.Device(), "--out", out, "15", "0001", "0100"}));
    ASSERT_TRUE(process.waitForStarted(10000));
    // A hundred lines asked for: the reading is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.front.Received().size() >= 100; }, 20000));
    ::kill(static_cast<pid_t>(process.processId()), number);
    ASSERT_TRUE(process.waitForFinished(20000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 5) << err.toStdString();
    EXPECT_TRUE(err.contains(QByteArray("Leitura interrompida a pedido: sinal ") + name)) << err.toStdString();

    const std::string file = ReadFile(out);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = file.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_GE(lines, 100u);
    EXPECT_LT(lines, expected.size());
    EXPECT_EQ(file, Joined(expected, lines));
    EXPECT_TRUE(err.contains(QByteArray("tem ") + QByteArray::number(static_cast<qulonglong>(lines)) + " linhas."))
        << err.toStdString();
    EXPECT_EQ(printer.Log().back(), kInterruptLogged);
  }
}

// A file that fills up in mid-reading keeps the lines written, whole; a
// link, a pipe or a device at the output is refused before anything is sent.
TEST(EcfctlCapture, FileFaultsKeepWholeLinesAndNeverWriteAnywhereButAFile) {
  {
    SCOPED_TRACE("full disk");
    EmulatorOnPty printer;
    ASSERT_TRUE(printer.started) << printer.front.Error();
    const std::string out = printer.FilePath("reading.txt");
    // The file may not grow past 100 bytes: the disk is full in mid-line.
    QProcess process;
    process.setChildProcessModifier([] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{100, 100};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(ECFCTL_PATH),
                  ToArgs({"capture", "--port", printer.Device(), "--out", out, "15", "1", "9"}));
    ASSERT_TRUE(process.waitForFinished(30000));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 4) << err;
    EXPECT_NE(err.find("Erro no acesso a unidade: " + out), std::string::npos) << err;
    const std::string file = ReadFile(out);
    ASSERT_FALSE(file.empty());
    EXPECT_LE(file.size(), 100u);
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");  // no torn line
    const std::vector<std::string> expected = ReferenceLines(*printer.startState, CaptureByReductions("0001", "0009"));
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = file.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(file, Joined(expected, lines));
    EXPECT_EQ(printer.Log().back(), kInterruptLogged);
  }
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  const std::string victim = printer.FilePath("victim.txt");
  const std::string link = printer.FilePath("link.txt");
  const std::string pipe = printer.FilePath("pipe");
  { std::ofstream(victim) << "precious"; }
  std::filesystem::create_symlink(victim, link);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const auto& [out, says] : {std::pair<std::string, const char*>{link, "link"},
                                  {pipe, "não é um arquivo comum"},
                                  {"/dev/full", "não é um arquivo comum"}}) {
    SCOPED_TRACE(out);
    const EcfctlRun run = RunEcfctl({"capture", "--port", printer.Device(), "--out", out, "15", "1", "9"});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_TRUE(printer.Log().empty());  // nothing was sent
}

}  // namespace
}  // namespace ecf::test
