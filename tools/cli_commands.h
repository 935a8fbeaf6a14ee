// ecfctl's commands as one table: each command's name, how it is called,
// what it does, its own options, the shared option groups it takes, its exit
// statuses, and the function that runs it. The usage texts, `ecfctl help`,
// `ecfctl list` and the shell completion are all made from this table, so a
// new command is one row and one function.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ecf {

// What an exit status means for one command.
struct ExitMeaning {
  int status;
  const char* meaning;  // Portuguese
};

struct CliCommand {
  const char* name;
  const char* synopsis;            // the arguments, as the usage shows them
  const char* summary;             // one line, Portuguese
  std::string description;         // the lines of its help after the usage line
  std::string ownOptions;          // its own option lines ("  --out ARQUIVO  ...")
  unsigned groups;                 // the shared option groups it takes (program_options.h)
  std::vector<ExitMeaning> exits;  // 0 first
  int (*run)(std::vector<std::string> args);
};

// Statuses that mean the same in every command that uses them.
enum SharedExit : int {
  kExitSuccess = 0,
  kExitBadUse = 2,        // the command line was refused: nothing was sent
  kExitOutputFailed = 4,  // standard output (or the output file) could not be written
  kExitStopped = 5,       // stopped by a signal, or by a standard output that closed
};

const std::vector<CliCommand>& CliCommands();
// The command of that name; null for none.
const CliCommand* FindCliCommand(std::string_view name);
// The command of that name, which must be in the table.
const CliCommand& CliCommandNamed(std::string_view name);

// ecfctl's own usage, listing every command.
std::string MainUsage();
// One command's help: usage line, description, exit statuses, options.
std::string CommandHelp(const CliCommand& command);
// "saída: 0 ..., 1 ..." for one command, wrapped to 80 columns.
std::string ExitLines(const CliCommand& command);
// Every option the command takes, long names with their dashes, in the
// order its help gives them.
std::vector<std::string> CommandOptions(const CliCommand& command);

}  // namespace ecf
