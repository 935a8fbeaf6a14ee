// Every program answers -h, --help, -V and --version with exit 0 and no
// display, every ecfctl command answers --help, and a bad option ends with
// exit 2 and one line that names it and says where to look.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "talonex_version.h"
#include "tests/support/program_runner.h"

namespace {

using ecf::test::ProgramRun;
using ecf::test::RunSetup;

// No display at all: help, version and a refused option must not need one.
ProgramRun RunProgram(const char* path, const std::vector<std::string>& args) {
  ecf::test::RunSetup setup;
  setup.unset =
      QStringList{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")};
  setup.boundMs = 20000;
  return ecf::test::RunProgram(QString::fromLocal8Bit(path), args, setup);
}

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> prefix;  // the ecfctl command, if any
};

std::vector<Program> Programs() {
  return {
      {"provex", PROVEX_PATH, {}},
      {"tavo", TAVO_PATH, {}},
      {"ecfctl", ECFCTL_PATH, {}},
      {"ecfctl compose", ECFCTL_PATH, {"compose"}},
      {"ecfctl send", ECFCTL_PATH, {"send"}},
      {"ecfctl capture", ECFCTL_PATH, {"capture"}},
      {"ecfctl run", ECFCTL_PATH, {"run"}},
      {"ecfctl emulate", ECFCTL_PATH, {"emulate"}},
      {"ecfctl ports", ECFCTL_PATH, {"ports"}},
  };
}

std::vector<std::string> With(std::vector<std::string> args, const std::string& last) {
  args.push_back(last);
  return args;
}

TEST(CommandLineConvention, HelpAnswersEverywhere) {
  for (const Program& p : Programs())
    for (const char* help : {"-h", "--help"}) {
      const ProgramRun run = RunProgram(p.path, With(p.prefix, help));
      ASSERT_TRUE(run.finished) << p.name << " " << help;
      EXPECT_EQ(run.exitCode, 0) << p.name << " " << help << "\n" << run.err;
      // The usage text, in Portuguese, naming the program.
      EXPECT_NE(run.out.find(p.name), std::string::npos) << p.name << "\n" << run.out;
      EXPECT_TRUE(run.out.find("Uso:") != std::string::npos || run.out.find("uso:") != std::string::npos)
          << p.name << "\n"
          << run.out;
    }
  const ProgramRun screens = RunProgram(PROVEX_SCREENS_PATH, {"--help"});
  EXPECT_EQ(screens.exitCode, 0) << screens.err;
  EXPECT_NE(screens.out.find("--grab"), std::string::npos) << screens.out;
}

TEST(CommandLineConvention, VersionIsTheSuiteVersion) {
  for (const Program& p : Programs()) {
    if (!p.prefix.empty()) continue;
    for (const char* version : {"-V", "--version"}) {
      const ProgramRun run = RunProgram(p.path, {version});
      ASSERT_TRUE(run.finished) << p.name;
      EXPECT_EQ(run.exitCode, 0) << p.name << " " << version << "\n" << run.err;
      EXPECT_EQ(run.out.rfind(std::string(p.name) + " " + TALONEX_VERSION + "\n", 0), 0u) << run.out;
    }
  }
}

// A bad option: exit 2, nothing on standard output, one line on standard
// error naming the option and the help to read.
TEST(CommandLineConvention, BadOptionIsOneLineAndExitTwo) {
  // A one-letter one too: named as typed, not as a parser strips it.
  for (const Program& p : Programs())
    for (const std::string option : {"--frobnicate", "-q", "--q"}) {
      const ProgramRun run = RunProgram(p.path, With(p.prefix, option));
      ASSERT_TRUE(run.finished) << p.name;
      EXPECT_EQ(run.exitCode, 2) << p.name << " " << option << "\n" << run.err;
      EXPECT_EQ(run.out, "") << p.name;
      const std::string expected =
          std::string(p.name) + ": opção desconhecida '" + option + "'; veja '" + p.name + " --help'\n";
      EXPECT_EQ(run.err, expected) << p.name;
    }
}

// A screenshot needs no display: provex_screens picks the offscreen platform itself.
TEST(CommandLineConvention, ScreenshotWithoutADisplay) {
  QTemporaryDir dir;
  const std::string picture = dir.filePath(QStringLiteral("17.png")).toStdString();
  const ProgramRun run = RunProgram(PROVEX_SCREENS_PATH, {"17", "--grab", picture});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(QFileInfo(QString::fromStdString(picture)).size() > 0);
}

// Offscreen nobody answers a message box: provex_screens tells it on
// standard error and answers No, so that asking to replace the day's
// capture file neither waits for ever nor replaces it.
TEST(CommandLineConvention, ScreenshotAnswersNoToAQuestionNobodyCanSee) {
  QTemporaryDir dir;
  RunSetup setup;
  setup.workingDirectory = dir.path();
  const std::vector<std::string> capture = {"53", "Tavo1=1", "--send", "--grab", "x.png"};
  const ProgramRun first = RunProgram(PROVEX_SCREENS_PATH, capture, setup);
  ASSERT_TRUE(first.finished);
  const QStringList days = QDir(dir.path()).entryList({QStringLiteral("*.KLV")}, QDir::Files);
  ASSERT_EQ(days.size(), 1) << first.err;
  const std::string day = dir.filePath(days[0]).toStdString();
  { std::ofstream(day, std::ios::binary | std::ios::trunc) << "earlier\r\n"; }

  const ProgramRun again = RunProgram(PROVEX_SCREENS_PATH, capture, setup);
  ASSERT_TRUE(again.finished);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.err.find("provex_screens: mensagem: O arquivo " + days[0].toStdString() + " j\xC3\xA1 existe."),
            std::string::npos)
      << again.err;
  std::ifstream in(day, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier\r\n");
}

// One option, one meaning, one message: a bad value of a shared option is
// refused with status 2 and the same words by every program that takes it,
// in either form (--option VALUE, --option=VALUE).
TEST(CommandLineConvention, TheSameBadValueGetsTheSameWordsEverywhere) {
  const struct {
    std::vector<std::string> option;
    std::vector<const char*> programs;
  } cases[] = {
      {{"--baud", "fast"}, {"provex", "tavo", "ecfctl send", "ecfctl capture", "ecfctl run"}},
      {{"--baud=fast"}, {"provex", "tavo", "ecfctl send", "ecfctl capture", "ecfctl run"}},
      {{"--emulate", "--emulate-fault", "nonsense"}, {"provex", "tavo", "ecfctl send", "ecfctl capture", "ecfctl run"}},
      {{"--port", "9=/dev/ttyS0"}, {"provex", "tavo", "ecfctl send", "ecfctl capture", "ecfctl run"}},
      {{"--port", "1=/dev/a", "--port=1=/dev/b"}, {"provex", "tavo", "ecfctl send", "ecfctl capture", "ecfctl run"}},
      {{"--timeout", "100"}, {"tavo", "ecfctl send", "ecfctl capture", "ecfctl run"}},
      {{"--journal="}, {"provex", "ecfctl send", "ecfctl capture"}},
  };
  const std::vector<Program> programs = Programs();
  for (const auto& c : cases) {
    std::string words;
    for (const char* name : c.programs) {
      const Program* program = nullptr;
      for (const Program& p : programs)
        if (p.name == std::string(name)) program = &p;
      ASSERT_NE(program, nullptr) << name;
      std::vector<std::string> args = program->prefix;
      args.insert(args.end(), c.option.begin(), c.option.end());
      const ProgramRun run = RunProgram(program->path, args);
      SCOPED_TRACE(std::string(name) + " " + testing::PrintToString(c.option));
      EXPECT_EQ(run.exitCode, 2) << run.err;
      // What follows "PROGRAM: " is the same for all.
      const std::string lead = std::string(name) + ": ";
      ASSERT_EQ(run.err.rfind(lead, 0), 0u) << run.err;
      std::string said = run.err.substr(lead.size());
      said = said.substr(0, said.find("; veja"));
      if (words.empty()) words = said;
      EXPECT_EQ(said, words);
    }
  }
}

// What the shell's completion reads: the commands, a panel's controls, a
// command's options; and `ecfctl help COMMAND` is `ecfctl COMMAND --help`.
TEST(CommandLineConvention, EcfctlListsWhatCompletionNeeds) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // among the lines written
  } cases[] = {
      {{"list", "commands"}, {"compose", "send", "capture", "run", "emulate", "ports", "list", "help"}},
      {{"list", "controls", "01"}, {"EdCodigo", "EdQtde", "EdUnitario", "EdDescricao", "EdTributacao"}},
      {{"list", "controls", "33"}, {"EdCodigo33", "EdTaxa33", "BtAplicar33"}},
      {{"list", "options", "send"}, {"--port", "--com", "--handshake", "--timeout", "--journal", "--today", "--help"}},
      {{"list", "options", "capture"}, {"--out", "--port", "--emulate-fault"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramRun run = RunProgram(ECFCTL_PATH, c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(run.out.substr(at, end - at));
    for (const std::string& line : c.lines) EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_EQ(RunProgram(ECFCTL_PATH, {"list", "options", "capture"}).out.find("--today"), std::string::npos);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"list"}, {"list", "controls", "99"}, {"list", "options", "x"}, {"help", "x"}})
    EXPECT_EQ(RunProgram(ECFCTL_PATH, bad).exitCode, 2) << testing::PrintToString(bad);
  for (const char* command : {"compose", "send", "capture", "run", "emulate", "ports", "list"})
    EXPECT_EQ(RunProgram(ECFCTL_PATH, {"help", command}).out, RunProgram(ECFCTL_PATH, {command, "--help"}).out)
        << command;
  EXPECT_EQ(RunProgram(ECFCTL_PATH, {"help"}).out, RunProgram(ECFCTL_PATH, {"--help"}).out);
}

// The older option names are still taken.
TEST(CommandLineConvention, OldNamesStillWork) {
  // tavo's --time-out, checked as --timeout is: a bad value is refused by the same rule.
  for (const char* name : {"--timeout", "--time-out"}) {
    const ProgramRun run = RunProgram(TAVO_PATH, {name, "100", "1", "1", "5"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_NE(run.err.find("--timeout precisa de segundos inteiros de 0 a 99"), std::string::npos) << run.err;
  }
  // ecfctl emulate's --fault and --log name the same as --emulate-fault and --emulate-log.
  for (const char* name : {"--fault", "--emulate-fault"}) {
    const ProgramRun run = RunProgram(ECFCTL_PATH, {"emulate", name, "nonsense"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_NE(run.err.find("falha desconhecida 'nonsense'"), std::string::npos) << run.err;
  }
}

}  // namespace
