// Fuzz target: ecfctl compose's arguments (NUL-separated in the input): the
// clock options, the command number and the actions. It ends with 0, 1 or 2,
// never crashes, and a command it composes carries no frame character or
// control byte but its leading ESC and final "}".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/wire_safety.h"
#include "fuzz/fuzz_input.h"
#include "protocol/frames.h"
#include "commands/compose_actions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = fuzz::Arguments(data, size);
  ecf::SettableClock clock;
  clock.Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  if (args.empty()) return 0;
  const std::vector<std::string> actions(args.begin() + 1, args.end());
  const ecf::ComposeOutcome out = ecf::ComposeFromActions(args[0], actions, clock);
  if (out.exitCode < 0 || out.exitCode > 2) std::abort();
  if (out.exitCode != 0) {
    if (out.message.empty()) std::abort();
    return 0;
  }
  const std::string command = out.command.text + out.command.continuation;
  if (command.size() < 4 || command[0] != ecf::kEsc || command[1] != '.' || command.back() != '}') std::abort();
  if (ecf::HoldsWireUnsafe(command.substr(1, command.size() - 2))) std::abort();
  return 0;
}
