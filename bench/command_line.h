// provex's command line: [--port N=DEVICE]... [--emulate] [--baud N] and
// the other link options, --journal FILE or --no-journal, --help and --version. The options only attach the
// bench to a printer; they change nothing in its windows.
#pragma once
#include <string>
#include <vector>

#include "platform/link_setup/link_options.h"

namespace bench {

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string error;  // for Error: what is wrong, naming the argument
  ecf::link::LinkOptions options;
  bool journal = true;      // --no-journal turns it off
  std::string journalFile;  // --journal FILE: every entry there, not in the daily files
};

// Reads the arguments after the program's name (Qt's own already taken out).
CommandLine ParseCommandLine(std::vector<std::string> args);

std::string UsageText();
std::string VersionText();

}  // namespace bench
