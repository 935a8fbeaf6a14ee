// ecfctl: the command-line companion of the bench and the capture tool.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/subcommands.h"

namespace {

const char kUsage[] =
    "usage: ecfctl COMMAND [ARGS...]\n"
    "\n"
    "commands:\n"
    "  compose NN [ACTION...]     print command NN as it would be sent\n"
    "  send [OPTIONS] NN [ACTION...]\n"
    "                             compose, send to the printer, print the raw reply\n"
    "  capture [OPTIONS] 13 | 15 START END | 16 START END [--out FILE]\n"
    "                             capture a reading line by line\n"
    "  run SCRIPT... [OPTIONS]    run test scripts of steps and expected replies\n"
    "  emulate [--link PATH] [--baud N] [--fault MODE] [--log FILE]\n"
    "                             run the emulated printer on a pseudo-terminal\n"
    "  ports [--map N=DEVICE] [--unmap N]\n"
    "                             list the serial devices; remember a port's device\n"
    "\n"
    "actions: NAME=VALUE types into a box or sets a radio/check box (1 or 0),\n"
    "         @NAME leaves a box (runs its exit normaliser), +NAME presses a button.\n"
    "clock:   --today DD/MM/YYYY and --now HH:MM:SS fix the date and time used for presets.\n"
    "Run 'ecfctl COMMAND --help' for the options of one command.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? std::cerr : std::cout) << kUsage;
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    std::cout << "ecfctl 1.1\n";
    return 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "compose") return ecf::RunCompose(args);
  if (command == "send") return ecf::RunSend(args);
  if (command == "capture") return ecf::RunCapture(args);
  if (command == "emulate") return ecf::RunEmulate(args);
  if (command == "run") return ecf::RunRun(args);
  if (command == "ports") return ecf::RunPorts(args);
  std::cerr << "ecfctl: unknown command '" << command << "'\n" << kUsage;
  return 2;
}
