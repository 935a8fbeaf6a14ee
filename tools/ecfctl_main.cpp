// ecfctl: the command-line companion of the bench and the capture tool.
#include <cstdio>
#include <string>
#include <vector>

#include "talonex_version.h"
#include "tools/cli_commands.h"
#include "tools/cli_output.h"

int main(int argc, char** argv) {
  ecf::IgnoreBrokenPipes();
  ecf::QuietQtNotes();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(ecf::MainUsage().c_str(), stderr);
    return ecf::kExitBadUse;
  }
  int status = ecf::kExitSuccess;
  std::string name;
  if (args[0] == "--help" || args[0] == "-h") {
    ecf::WriteOut(ecf::MainUsage());
  } else if (args[0] == "--version" || args[0] == "-V") {
    ecf::WriteOut("ecfctl " TALONEX_VERSION "\n");
  } else if (const ecf::CliCommand* command = ecf::FindCliCommand(args[0])) {
    name = command->name;
    status = command->run(std::vector<std::string>(args.begin() + 1, args.end()));
  } else {
    ecf::ErrorLine("", (args[0][0] == '-' ? "opção desconhecida '" : "comando desconhecido '") + args[0] +
                           "'; veja 'ecfctl --help'");
    return ecf::kExitBadUse;
  }
  // Whatever the command, output that did not go out is not a success.
  if (status == ecf::kExitSuccess && !ecf::StandardOutputFailure().empty()) {
    ecf::ErrorLine(name, ecf::StandardOutputFailure());
    status = ecf::kExitOutputFailed;
  }
  return status;
}
