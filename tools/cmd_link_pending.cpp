// send and capture arrive with the serial link.
#include <iostream>

#include "tools/subcommands.h"

namespace ecf {

static int NotYet(const char* name) {
  std::cerr << "ecfctl " << name << ": not available in this build\n";
  return 2;
}
int RunSend(std::vector<std::string>) { return NotYet("send"); }
int RunCapture(std::vector<std::string>) { return NotYet("capture"); }

}  // namespace ecf
