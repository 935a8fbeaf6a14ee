#include <iostream>

#include "tools/compose_actions.h"
#include "tools/subcommands.h"

namespace ecf {

// ecfctl compose NN [ACTION...]: the whole command as it would be sent, raw
// cp1252 bytes and one newline.
int RunCompose(std::vector<std::string> args) {
  const std::string clockError = TakeClockOptions(args, AppClock());
  if (!clockError.empty()) {
    std::cerr << "ecfctl compose: " << clockError << "\n";
    return 2;
  }
  if (args.empty()) {
    std::cerr << "ecfctl compose: missing command number\nusage: ecfctl compose NN [NAME=VALUE | @NAME | +NAME]...\n";
    return 2;
  }
  const std::vector<std::string> actions(args.begin() + 1, args.end());
  const ComposeOutcome out = ComposeFromActions(args[0], actions, AppClock());
  if (out.exitCode != 0) {
    std::cerr << (out.exitCode == 1 ? "" : "ecfctl compose: ") << out.message << "\n";
    return out.exitCode;
  }
  std::cout << out.command.text << out.command.continuation << "\n";
  std::cout.flush();
  return 0;
}

}  // namespace ecf
