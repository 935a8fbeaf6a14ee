// What every ecfctl command does with its command line: one parser with the
// shared options it takes (platform/link_setup/program_options.h), help on
// standard output with exit 0, the version, and a refused argument in one
// line on standard error, saying where to look, with exit 2.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/link_setup/program_options.h"
#include "tools/cli_commands.h"
#include "tools/cli_output.h"

namespace ecf {

// Parses a command's arguments with the options of its row. A status to end
// with (help or version shown, or the arguments refused), or nothing when
// the command goes on.
std::optional<int> ReadCommandLine(link::ProgramOptions& options, const std::vector<std::string>& args,
                                   const CliCommand& command);

// "ecfctl COMMAND: WHAT; veja 'ecfctl COMMAND --help'" and exit 2.
inline int BadUse(const std::string& command, const std::string& what) {
  ErrorLine(command, what + "; veja 'ecfctl " + command + " --help'");
  return kExitBadUse;
}

// "ecfctl COMMAND: MESSAGE" on standard error and `code`.
inline int Fail(const std::string& command, int code, const std::string& message) {
  ErrorLine(command, message);
  return code;
}

// The text on standard output; 0, or kExitOutputFailed when it could not be written.
inline int ShowHelp(const std::string& text) { return WriteOut(text) ? kExitSuccess : kExitOutputFailed; }

}  // namespace ecf
