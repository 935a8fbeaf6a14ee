#include "bench/command_line.h"

#include <algorithm>

#ifndef TALONEX_VERSION
#define TALONEX_VERSION "1.1"
#endif

namespace bench {

CommandLine ParseCommandLine(std::vector<std::string> args) {
  CommandLine line;
  auto has = [&args](std::initializer_list<const char*> names) {
    return std::any_of(args.begin(), args.end(), [&names](const std::string& a) {
      return std::any_of(names.begin(), names.end(), [&a](const char* n) { return a == n; });
    });
  };
  if (has({"--help", "-h"})) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (has({"--version", "-V"})) {
    line.action = CommandLine::Action::Version;
    return line;
  }
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--no-journal") {
      line.journal = false;
      args.erase(args.begin() + static_cast<long>(i));
    } else if (args[i] == "--journal" || args[i].rfind("--journal=", 0) == 0) {
      const bool joined = args[i] != "--journal";
      const std::string file = joined ? args[i].substr(10) : i + 1 < args.size() ? args[i + 1] : std::string();
      if (file.empty()) {
        line.action = CommandLine::Action::Error;
        line.error = "--journal needs a file name";
        return line;
      }
      line.journalFile = file;
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + (joined ? 1 : 2));
    } else {
      ++i;
    }
  }
  const std::string error = ecf::link::TakeLinkOptions(args, line.options);
  if (!error.empty()) {
    line.action = CommandLine::Action::Error;
    line.error = error;
    return line;
  }
  if (!args.empty()) {
    line.action = CommandLine::Action::Error;
    line.error = args.front().rfind("-", 0) == 0 ? "unknown option '" + args.front() + "'"
                                                 : "unexpected argument '" + args.front() + "'";
  }
  return line;
}

std::string UsageText() {
  return std::string(
             "Usage: provex [--port N=DEVICE]... [--emulate] [--baud N] [--journal FILE | --no-journal]\n"
             "The command test bench of the Kalvo fiscal printer (ECF): pick a command on the\n"
             "palette, fill in its fields, press Executa, see the command as sent and the reply.\n"
             "\n"
             "Options:\n") +
         ecf::link::kLinkOptionsUsage +
         "  --journal FILE        write the journal of exchanges to FILE\n"
         "  --no-journal          keep no journal (by default every exchange goes to\n"
         "                        talonex/journal/YYYY-MM-DD.ecf in the user's data folder)\n"
         "  -h, --help            show this help and exit\n"
         "  -V, --version         show the version and exit\n"
         "\n"
         "Example: provex --emulate     (the emulated printer behind Com1 to Com5)\n"
         "Help pages E00.TXT to E77.TXT are looked for in the current directory, then beside\n"
         "the program.\n";
}

std::string VersionText() { return std::string("provex ") + TALONEX_VERSION + "\n"; }

}  // namespace bench
