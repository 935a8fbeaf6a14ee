// ecfctl where things go wrong: a port named one way and used another, a
// settings file that cannot be used, a device another program holds, text
// from outside written into a journal or a terminal, pipes that close,
// signals that come twice, outputs that are inputs, inputs with no end.
// Nothing the user did not choose may reach the printer, and no failure may
// pass for success.
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serial/serial_line.h"
#include "protocol/frames.h"
#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"
#include "tests/e2e/scripted_peer.h"

namespace ecf::test {
namespace {

namespace fs = std::filesystem;
using Chunks = std::vector<std::string>;

const std::string kInterruptLogged = "<ESC>.41N}";

// A settings folder of the test's own: no ports.ini of the machine's user
// can change which device a test reaches.
class Isolated : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(config_.isValid()); }
  RunSetup Setup() const {
    RunSetup setup;
    setup.env[QStringLiteral("XDG_CONFIG_HOME")] = config_.path();
    return setup;
  }
  EcfctlRun Run(const std::vector<std::string>& args) const { return RunEcfctl(args, Setup()); }
  std::string PortsFile() const { return config_.filePath(QStringLiteral("talonex/ports.ini")).toStdString(); }
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = config_.filePath(QString::fromStdString(name)).toStdString();
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  QTemporaryDir config_;
};

// The port the user names is the port the command goes to; two names for
// one port, or two ports, are refused with nothing sent.
class PortChoice : public Isolated {};

TEST_F(PortChoice, TheNamedPortIsThePortUsedAndAmbiguityIsRefused) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  const std::string dev = printer.Device();
  const EcfctlRun mapped = Run({"send", "--port", "2=" + dev, "--timeout", "1", "21"});
  EXPECT_EQ(mapped.exitCode, 0) << mapped.err;  // on Com2's device, not on /dev/ttyS0
  ASSERT_EQ(printer.Log().size(), 1u);

  const struct {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"send", "--port", "2=" + dev, "--com", "1", "21"}, "dão portas diferentes"},
      {{"send", "--port", "1=" + dev, "--port", "2=" + dev, "21"}, "mais de uma vez"},
      {{"send", "--port", "1=" + dev, "--port", "1=/dev/null", "21"}, "mais de uma vez"},
      {{"send", "--port", dev, "--port", dev, "21"}, "mais de uma vez"},
      {{"send", "--port", dev, "--port", "1=" + dev, "21"}, "mais de uma vez"},
      {{"capture", "--port", "1=" + dev, "--port", "2=" + dev, "13"}, "mais de uma vez"},
      {{"send", "--port", "1=" + dev + "\nraw \\e.05}", "21"}, "caracteres de controle"},
      {{"run", "--port", "1=" + dev, "--port", "1=/dev/null", "/dev/null"}, "mais de uma vez"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.says);
    const EcfctlRun run = Run(r.args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(printer.Log().size(), 1u);  // nothing more reached the printer
}

// A settings file that is there but cannot be used stops every command
// that would use it, naming it; a bad --map writes nothing.
class PortSettings : public Isolated {};

TEST_F(PortSettings, AFileThatCannotBeUsedIsAnErrorNamingItAndNothingIsSent) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"garbage", "isto n\xC3\xA3o \xC3\xA9 um arquivo de portas\n", "não é uma linha de INI"},
      {"a device with a line end", "[ports]\nCom1=/dev/x\\nraw \\\\e.05}\n", "caracteres de controle"},
      {"too big", "[ports]\n" + std::string(70 * 1024, ';') + "\n", "KiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("talonex/ports.ini", c.text);
    const EcfctlRun sent = Run({"send", "--port", "2=" + printer.Device(), "--timeout", "1", "21"});
    EXPECT_EQ(sent.exitCode, 2) << sent.err;
    EXPECT_NE(sent.err.find(PortsFile()), std::string::npos) << sent.err;
    EXPECT_NE(sent.err.find(c.says), std::string::npos) << sent.err;
    const EcfctlRun list = Run({"ports"});
    EXPECT_EQ(list.exitCode, 2) << list.err;
    EXPECT_NE(list.err.find(c.says), std::string::npos) << list.err;
    // The owner decides what to do with the file: --map of another port
    // does not write over it.
    EXPECT_EQ(Run({"ports", "--map", "2=/dev/ttyUSB0"}).exitCode, 2);
    EXPECT_EQ(ReadFile(PortsFile()), c.text);
  }
  // Mapping the port anew mends its bad device.
  Write("talonex/ports.ini", "[ports]\nCom1=/dev/x\\nraw\nCom2=/dev/ttyS1\n");
  EXPECT_EQ(Run({"ports", "--map", "1=/dev/ttyUSB0"}).exitCode, 0);
  EXPECT_EQ(Run({"ports"}).exitCode, 0);
  fs::remove(PortsFile());
  fs::create_directories(PortsFile());  // a folder where the file should be
  EXPECT_EQ(Run({"send", "--port", "2=" + printer.Device(), "21"}).exitCode, 2);
  EXPECT_TRUE(printer.Log().empty());
}

TEST_F(PortSettings, MapChecksEverythingFirstAndStoresAbsolutePaths) {
  ASSERT_EQ(Run({"ports", "--map", "1=/dev/ttyUSB0"}).exitCode, 0);
  const std::string before = ReadFile(PortsFile());
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"ports", "--map", "2=/dev/ttyUSB1", "--map", "6=/dev/x"},
                                             {"ports", "--map", "2=/dev/tty\x1b[2J"},
                                             {"ports", "--map", "2=/dev/a", "--map", "2=/dev/b"},
                                             {"ports", "--map", "2=/dev/ttyUSB1", "--unmap", "x"}}) {
    const EcfctlRun run = Run(args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(PortsFile()), before);  // validated first, written never
  }
  RunSetup setup = Setup();
  setup.inChild = [dir = config_.path().toStdString()] {
    if (::chdir(dir.c_str()) != 0) ::_exit(99);
  };
  const EcfctlRun relative = RunEcfctl({"ports", "--map", "3=dev/ttyACM0"}, setup);
  ASSERT_EQ(relative.exitCode, 0) << relative.err;
  const std::string absolute = fs::canonical(config_.path().toStdString()).string() + "/dev/ttyACM0";
  EXPECT_NE(relative.out.find("Com3  " + absolute + "  (gravado)"), std::string::npos) << relative.out;
}

// Another program, or the same device by another name, cannot get in
// while a program holds the printer: its commands would land inside the
// first one's reading.
TEST(ExclusivePort, ASecondOpenerByAnyNameIsRefusedAsBusy) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  QTemporaryDir dir;
  const std::string link = dir.filePath(QStringLiteral("printer")).toStdString();
  fs::create_symlink(printer.Device(), link);
  for (const auto& [held, asked] : {std::pair{link, printer.Device()}, std::pair{printer.Device(), link}}) {
    SCOPED_TRACE(held + " held, " + asked + " asked");
    serial::SerialLine holder;
    ASSERT_TRUE(holder.Open(held)) << holder.LastError();
    const EcfctlRun run = RunEcfctl({"send", "--port", asked, "--timeout", "1", "21"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("ocupado"), std::string::npos) << run.err;
    serial::SerialLine second;
    EXPECT_FALSE(second.Open(asked));  // in this process too
  }
  EXPECT_TRUE(printer.Log().empty());
  EXPECT_EQ(RunEcfctl({"send", "--port", link, "--timeout", "1", "21"}).exitCode, 0);  // free again
}

// Text from outside written into a journal never becomes a step of its
// replay: the printer's words, a device's name with a line end in it.
TEST(JournalInjection, TheReplaySendsOnlyWhatWentOut) {
  QTemporaryDir dir;
  const std::string journal = dir.filePath(QStringLiteral("j.ecf")).toStdString();
  const std::string hostile = "\nraw \\e.05\\x7D\n#";
  {
    SCOPED_TRACE("the printer's error text at the start of a capture");
    ScriptedPeer peer([&](const std::string&) { return Chunks{".-0004" + hostile + "}"}; });
    ASSERT_TRUE(peer.Start());
    const EcfctlRun run =
        RunEcfctl({"capture", "--port", peer.DevicePath(), "--timeout", "1", "--journal", journal, "13"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
  }
  {
    SCOPED_TRACE("the printer's words in a reply, and a device by a name with escapes in it");
    ScriptedPeer peer([&](const std::string&) { return Chunks{".+0000" + hostile + "}"}; });
    ASSERT_TRUE(peer.Start());
    const std::string named = dir.filePath(QStringLiteral("tty raw \\e.05\\x7D")).toStdString();
    fs::create_symlink(peer.DevicePath(), named);
    const EcfctlRun run = RunEcfctl({"send", "--port", named, "--timeout", "1", "--journal", journal, "21"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A name with a line end never gets as far as a journal.
    EXPECT_EQ(RunEcfctl({"send", "--port", peer.DevicePath() + hostile, "--journal", journal, "21"}).exitCode, 2);
  }
  // The replay against the emulated printer: the one command that went
  // out, and nothing that came from outside.
  const std::string log = dir.filePath(QStringLiteral("replay.log")).toStdString();
  const EcfctlRun replay = RunEcfctl({"run", "--emulate", "--emulate-log", log, "--timeout", "1", journal});
  EXPECT_EQ(replay.exitCode, 0) << replay.err << ReadFile(journal);
  EXPECT_NE(replay.out.find("1 passed, 0 failed"), std::string::npos) << replay.out;
  std::ifstream in(log);
  std::vector<std::string> commands;
  for (std::string line; std::getline(in, line);) commands.push_back(line);
  EXPECT_EQ(commands, std::vector<std::string>{"<ESC>.21}"}) << ReadFile(journal);
  struct stat info {};
  ASSERT_EQ(::stat(journal.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The printer's text on standard error can neither clear the terminal nor
// set its title.
TEST(TerminalText, ThePrintersControlBytesAreShownEscaped) {
  ScriptedPeer peer([](const std::string&) { return Chunks{".-0004\x1b[2J\x1b]0;x\x07 falha}"}; });
  ASSERT_TRUE(peer.Start());
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"send", "--port", peer.DevicePath(), "--timeout", "1", "21"},
                                             {"capture", "--port", peer.DevicePath(), "--timeout", "1", "13"}}) {
    SCOPED_TRACE(args[0]);
    const EcfctlRun run = RunEcfctl(args);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\\e[2J\\e]0;x\\x07 falha"), std::string::npos) << run.err;
  }
}

// On a terminal the printer's cp1252 text reads as UTF-8, its control bytes
// escaped; on a pipe the bytes are as the printer sent them.
TEST(TerminalText, APseudoTerminalGetsUtf8AndAPipeTheBytes) {
  ScriptedPeer peer([](const std::string&) { return Chunks{".-0004Cupom n\xe3o aberto\x1b[2J}"}; });
  ASSERT_TRUE(peer.Start());
  const std::vector<std::string> args = {"send", "--port", peer.DevicePath(), "--timeout", "1", "21"};
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  RunSetup onTerminal;
  onTerminal.inChild = [slave] { ::dup2(slave, STDOUT_FILENO); };
  const EcfctlRun run = RunEcfctl(args, onTerminal);
  ::close(slave);
  std::string shown;
  char buffer[512];
  for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<std::size_t>(got));
  ::close(master);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(shown, ".-0004Cupom n\xc3\xa3o aberto\\e[2J}\n");
  const EcfctlRun piped = RunEcfctl(args);
  EXPECT_EQ(piped.out, ".-0004Cupom n\xe3o aberto\x1b[2J}\n");
}

// Standard output that cannot be written is no success.
TEST(CheckedOutput, AFullDiskOnStandardOutputIsAFailure) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  QTemporaryDir dir;
  const std::string script = dir.filePath(QStringLiteral("s.ecf")).toStdString();
  std::ofstream(script) << "21\n";
  RunSetup full;
  full.outputFile = QStringLiteral("/dev/full");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"compose", "21"},
                                             {"send", "--port", printer.Device(), "--timeout", "1", "21"},
                                             {"run", "--port", "1=" + printer.Device(), "--timeout", "1", script},
                                             {"--help"},
                                             {"ports"}}) {
    SCOPED_TRACE(args[0]);
    const EcfctlRun run = RunEcfctl(args, full);
    EXPECT_TRUE(run.finished);
    EXPECT_GT(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("saída padrão"), std::string::npos) << run.err;
  }
}

// A reader that goes away (`| head`) stops a capture as the user would:
// the printer is told, the file kept, the status says stopped; a run stops
// between two steps and its summary still reaches the terminal.
TEST(CheckedOutput, AClosedPipeStopsAndTellsThePrinter) {
  emu::PrinterOptions big;
  big.linesPerRecord = 10;
  EmulatorOnPty printer({}, 9600, big);
  ASSERT_TRUE(printer.started) << printer.front.Error();
  // ecfctl ARGS | head -1, its own status kept.
  const auto throughHead = [](const std::string& args) {
    QProcess shell;
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QString::fromStdString(std::string(ECFCTL_PATH) + " " + args + " | head -1; exit ${PIPESTATUS[0]}")});
    return Finish(shell, 60000);
  };
  const EcfctlRun capture = throughHead("capture --port " + printer.Device() + " 15 1 100");
  EXPECT_EQ(capture.exitCode, 5) << capture.err;
  EXPECT_NE(capture.err.find("a saída padrão fechou"), std::string::npos) << capture.err;
  EXPECT_EQ(capture.out, "   LEITURA DA MEMORIA FISCAL\r\n");
  EXPECT_EQ(printer.Log().back(), kInterruptLogged);

  QTemporaryDir dir;
  const std::string script = dir.filePath(QStringLiteral("s.ecf")).toStdString();
  {
    std::ofstream out(script);
    for (int i = 0; i < 400; ++i) out << "21\n";
  }
  const std::size_t before = printer.Log().size();
  const EcfctlRun run = throughHead("run --port 1=" + printer.Device() + " --timeout 1 " + script);
  EXPECT_EQ(run.exitCode, 5) << run.err;
  EXPECT_NE(run.err.find(" passed, 0 failed"), std::string::npos) << run.err;
  EXPECT_LT(printer.Log().size() - before, 400u);
}

// True once `pid` has no `signal` pending any more (its handler took it),
// false when the bound passed first.
bool SignalTaken(pid_t pid, int signal) {
  const std::string status = "/proc/" + std::to_string(pid) + "/status";
  const unsigned long long bit = 1ull << (signal - 1);
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < bound) {
    std::ifstream in(status);
    bool pending = false;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
        pending = pending || (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
    if (!pending) return true;
    std::this_thread::yield();
  }
  return false;
}

// `timeout` signals the process and then its group: the second signal
// hurries the stop, which still tells the printer and writes the files.
TEST(SecondSignal, HurriesTheStopWithoutLosingTheInterruptOrTheReport) {
  ScriptedPeer peer([](const std::string&) { return Chunks{}; });  // a printer that never answers
  ASSERT_TRUE(peer.Start());
  QTemporaryDir dir;
  const std::string script = dir.filePath(QStringLiteral("s.ecf")).toStdString();
  const std::string junit = dir.filePath(QStringLiteral("report.xml")).toStdString();
  std::ofstream(script) << "21\n21\n";
  const std::vector<std::vector<std::string>> commands = {
      {"capture", "--port", peer.DevicePath(), "--timeout", "60", "13"},
      {"run", "--port", "1=" + peer.DevicePath(), "--timeout", "60", "--junit", junit, script}};
  std::size_t sent = 0;
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    QProcess process;
    StartEcfctl(process, args);
    ASSERT_TRUE(peer.WaitForCommands(++sent, std::chrono::seconds(20)));  // waiting on the printer
    // Two signals sent at once may arrive as one; the second goes once the
    // first has been taken.
    const pid_t pid = static_cast<pid_t>(process.processId());
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(SignalTaken(pid, SIGTERM));
    ::kill(pid, SIGTERM);
    // Well within the 60 s the wait would take.
    const EcfctlRun run = Finish(process, 15000);
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, -1) << "killed by the second signal";
    if (args[0] == "capture") {
      EXPECT_NE(run.err.find("ecfctl capture: "), std::string::npos) << run.err;
      ASSERT_TRUE(peer.WaitForCommands(++sent, std::chrono::seconds(5)));
      EXPECT_EQ(peer.Received().back(), InterruptCommand());
    } else {
      EXPECT_EQ(run.exitCode, 5) << run.err;
      QXmlStreamReader xml(QByteArray::fromStdString(ReadFile(junit)));
      while (!xml.atEnd()) xml.readNext();
      EXPECT_FALSE(xml.hasError()) << ReadFile(junit);
      EXPECT_NE(ReadFile(junit).find("<testsuites"), std::string::npos);
    }
  }
}

// What a run writes is never one of the scripts it reads, by any name;
// what it reads has a bound; what it writes to is a file.
TEST(RunOutputs, NoOutputIsAnInputAndNoInputIsEndless) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  QTemporaryDir dir;
  const std::string script = dir.filePath(QStringLiteral("s.ecf")).toStdString();
  const std::string alias = dir.filePath(QStringLiteral("alias.ecf")).toStdString();
  const std::string pipe = dir.filePath(QStringLiteral("pipe")).toStdString();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(script, alias);
  const struct {
    std::string text;
    std::vector<std::string> options;
    const char* says;
  } cases[] = {
      {"capture 13 to " + script + "\n", {}, "é o roteiro"},
      {"capture 13 to " + alias + "\n", {}, "é o roteiro"},
      {"capture 13 to " + pipe + "\n", {}, "não é um arquivo comum"},
      {"21\n", {"--junit", alias}, "é o roteiro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(script, std::ios::binary) << c.text;
    std::vector<std::string> args = {"run", "--port", "1=" + printer.Device(), "--timeout", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(script);
    const EcfctlRun run = RunEcfctl(args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(script), c.text);
  }
  const EcfctlRun endless = RunEcfctl({"run", "--port", "1=" + printer.Device(), "/dev/zero"});
  EXPECT_EQ(endless.exitCode, 2) << endless.err;
  EXPECT_NE(endless.err.find("MiB"), std::string::npos) << endless.err;
  EXPECT_TRUE(printer.Log().empty());

  // No folder for temporary files: the capture step fails with the reason.
  std::ofstream(script) << "capture 13\n";
  RunSetup noTemp;
  noTemp.env[QStringLiteral("TMPDIR")] = QStringLiteral("/nonexistent/tmp");
  const EcfctlRun run = RunEcfctl({"run", "--port", "1=" + printer.Device(), "--timeout", "1", script}, noTemp);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.out.find("não há pasta temporária"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace ecf::test
