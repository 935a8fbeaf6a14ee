// provex's command line.
#include <gtest/gtest.h>

#include "bench/command_line.h"

namespace bench {
namespace {

using Action = CommandLine::Action;

TEST(ProvexCommandLine, ReadsItsOptionsAndRefusesTheRest) {
  struct Case {
    std::vector<std::string> args;
    Action action;
  };
  // Refused inputs include port 9, a --port with no value, a non-number baud, an unknown option
  // and a bare argument. The plain device form maps to Com1, so combining it with "1=" names Com1
  // twice and is refused; -h after another option still asks for help.
  const Case cases[] = {
      {{}, Action::Run},
      {{"--emulate"}, Action::Run},
      {{"--port", "1=/dev/ttyUSB0", "--port=2=/dev/pts/3", "--baud", "19200"}, Action::Run},
      {{"--help"}, Action::Help},
      {{"--emulate", "-h"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"--port", "9=/dev/ttyS0"}, Action::Error},
      {{"--port"}, Action::Error},
      {{"--baud", "fast"}, Action::Error},
      {{"--frobnicate"}, Action::Error},
      {{"01"}, Action::Error},
      {{"--port", "/dev/ttyUSB0"}, Action::Run},                    // the plain form: Com1's device
      {{"--port", "/dev/a", "--port", "1=/dev/b"}, Action::Error},  // Com1 twice
      {{"--port", "1=/dev/a", "--port=1=/dev/b"}, Action::Error},
      {{"--journal=/tmp/j.ecf", "--baud=19200"}, Action::Run},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.args);
    // The error text is present exactly when the action is Error.
    EXPECT_EQ(line.error.empty(), c.action != Action::Error) << line.error;
  }
  // One full parse to check that the values, and not just the action, reach the options.
  const CommandLine line = ParseCommandLine({"--port", "1=/dev/ttyUSB0", "--baud", "19200", "--emulate"});
  EXPECT_EQ(line.options.ports.DeviceOf(1), "/dev/ttyUSB0");
  EXPECT_EQ(line.options.baud, 19200);
  EXPECT_TRUE(line.options.emulate);
  // The error names the option it refused.
  EXPECT_NE(ParseCommandLine({"--frobnicate"}).error.find("--frobnicate"), std::string::npos);
  EXPECT_EQ(ParseCommandLine({"--port", "/dev/ttyUSB0"}).options.ports.DeviceOf(1), "/dev/ttyUSB0");
}

TEST(ProvexCommandLine, HelpNamesTheOptions) {
  const std::string usage = UsageText();
  for (const char* option : {"--port N=DISPOSITIVO", "--emulate", "--baud N", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // An rfind starting at 0 is a prefix test: the version text begins with "provex ".
  EXPECT_EQ(VersionText().rfind("provex ", 0), 0u);
}

}  // namespace
}  // namespace bench
