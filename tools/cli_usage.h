// What every ecfctl command does with -h/--help and with an option it does
// not know: help on standard output with exit 0; a bad option in one line
// on standard error, saying where to look, with exit 2.
#pragma once
#include <string>
#include <vector>

#include "platform/link_setup/link_options.h"
#include "tools/cli_output.h"

namespace ecf {

inline bool AsksHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

// The first argument that looks like an option once the command has taken
// its own; "" when there is none. Actions (NAME=VALUE, @NAME, +NAME) and
// numbers never begin with '-'.
inline std::string LeftOverOption(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg.size() > 1 && arg[0] == '-') return arg;
  return {};
}

// "ecfctl send: WHAT; veja 'ecfctl send --help'" and exit 2.
inline int BadUse(const std::string& command, const std::string& what) {
  ErrorLine(command, what + "; veja 'ecfctl " + command + " --help'");
  return 2;
}

// "ecfctl COMMAND: MESSAGE" on standard error and `code`.
inline int Fail(const std::string& command, int code, const std::string& message) {
  ErrorLine(command, message);
  return code;
}

// The command's help on standard output; 0, or 1 when it could not be written.
inline int ShowHelp(const std::string& text) { return WriteOut(text) ? 0 : 1; }

// The argument as typed behind a name that a parser reports without its
// dashes.
inline std::string AsTyped(const std::vector<std::string>& args, const std::string& name) {
  return link::OptionAsTyped(args, name);
}

inline std::string UnknownOptionText(const std::string& option) { return "opção desconhecida '" + option + "'"; }

}  // namespace ecf
