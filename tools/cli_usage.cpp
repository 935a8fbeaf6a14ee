/*
 * Parses a command's arguments and ends the command early with its exit code for help, version or
 * a parse error; nullopt lets the command run.
 */
#include "tools/cli_usage.h"

#include "talonex_version.h"

namespace ecf {

std::optional<int> ReadCommandLine(link::ProgramOptions& options, const std::vector<std::string>& args,
                                   const CliCommand& command) {
  const std::string error = options.Parse(args);
  // Help and version are checked before the parse error, so --help beside an unknown option still
  // shows help with exit 0.
  if (options.Help()) return ShowHelp(CommandHelp(command));
  if (options.Version()) return ShowHelp("ecfctl " TALONEX_VERSION "\n");
  if (!error.empty()) return BadUse(command.name, error);
  return std::nullopt;
}

}  // namespace ecf
