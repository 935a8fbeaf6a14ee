// ecfctl list and ecfctl help: what the table of commands and the panels
// hold, one word a line for the shell's completion, and the help texts.
#include "commands/catalogue.h"
#include "commands/panel_def.h"
#include "tools/cli_usage.h"
#include "commands/compose_actions.h"
#include "tools/subcommands.h"

namespace ecf {

// Prints one word per line for exactly one of three forms: commands, controls NN or options
// COMMAND. Any other shape of arguments is a usage error with exit 2.
int RunList(std::vector<std::string> args) {
  const CliCommand& command = CliCommandNamed("list");
  link::ProgramOptions options("ecfctl list", command.groups);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  const std::vector<std::string> words = options.Positional();
  std::string out;
  if (words.size() == 1 && words[0] == "commands") {
    for (const CliCommand& each : CliCommands()) out += std::string(each.name) + "\n";
  } else if (words.size() == 2 && words[0] == "controls") {
    // A negative result means the text named no known command number.
    const int number = ParseCommandNumber(words[1]);
    if (number < 0) return BadUse("list", "número de comando desconhecido '" + words[1] + "'");
    // A known number with no panel prints nothing and still succeeds.
    if (const PanelDef* panel = FindPanel(number))
      for (const ControlDef& control : panel->controls) out += control.name + "\n";
  } else if (words.size() == 2 && words[0] == "options") {
    const CliCommand* named = FindCliCommand(words[1]);
    if (!named) return BadUse("list", "comando desconhecido '" + words[1] + "'");
    // For options, the list comes from CommandOptions for the named command.
    for (const std::string& option : CommandOptions(*named)) out += option + "\n";
  } else {
    return BadUse("list", "dê commands, controls NN ou options COMANDO");
  }
  WriteOut(out);
  return kExitSuccess;
}

int RunHelp(std::vector<std::string> args) {
  const CliCommand& command = CliCommandNamed("help");
  link::ProgramOptions options("ecfctl help", command.groups);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  const std::vector<std::string> words = options.Positional();
  // With no word, help shows the main usage.
  if (words.empty()) return ShowHelp(MainUsage());
  const CliCommand* named = FindCliCommand(words[0]);
  // Help takes exactly one known command name.
  if (!named || words.size() > 1) return BadUse("help", "comando desconhecido '" + words[0] + "'");
  return ShowHelp(CommandHelp(*named));
}

}  // namespace ecf
