#include "tools/cli_usage.h"
#include "commands/compose_actions.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {}  // namespace

// ecfctl compose NN [ACTION...]: the whole command as it would be sent, raw
// cp1252 bytes and one newline.
int RunCompose(std::vector<std::string> args) {
  const CliCommand& command = CliCommandNamed("compose");
  link::ProgramOptions options("ecfctl compose", command.groups);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  FixClock(AppClock(), options.Shared().today, options.Shared().now);
  const std::vector<std::string> positional = options.Positional();
  if (positional.empty()) return BadUse("compose", "falta o número do comando");
  const std::vector<std::string> actions(positional.begin() + 1, positional.end());
  const ComposeOutcome out = ComposeFromActions(positional[0], actions, AppClock());
  if (out.exitCode != 0) {
    // A box's own refusal stands as the box shows it.
    if (out.exitCode == 1)
      MessageLine(out.message);
    else
      ErrorLine("compose", out.message);
    return out.exitCode;
  }
  for (const std::string& warning : out.warnings) ErrorLine("compose", "aviso: " + warning);
  WritePrinterText(out.command.text + out.command.continuation);
  return kExitSuccess;
}

}  // namespace ecf
