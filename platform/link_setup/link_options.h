// The launch options that attach the programs to a printer: which device
// stands behind each port, the line speed, and the emulated printer.
//
//   --port N=DEVICE      port N (1 to 5) on DEVICE; repeatable
//   --baud N             line speed (9600 unless given)
//   --emulate            the emulated printer on every port, on a pseudo-terminal
//   --emulate-log FILE   the emulated printer logs every command it receives
//   --emulate-fault MODE the emulated printer misbehaves (silent, garbage,
//                        no-brace, overlong, error-at=N, drop-at=N); repeatable
//   --save-ports         remember the --port mappings for later runs
//
// Each also takes the form --option=VALUE. Only these options are taken out
// of the arguments; everything else, positional arguments above all, stays
// in its place for the program.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/serial/port_map.h"

namespace ecf::link {

struct LinkOptions {
  serial::PortMap ports;
  // Ports mapped on the command line: they win over the saved mapping.
  std::array<bool, serial::kLastPort> givenPorts{};
  bool savePorts = false;
  int baud = serial::kDefaultBaud;
  bool emulate = false;
  std::string emulateLog;
  std::vector<std::string> emulateFaults;
};

extern const char kLinkOptionsUsage[];

// The argument as typed behind a name that a command-line parser reports
// without its dashes ("x" for both "-x" and "--x"), for its messages.
std::string OptionAsTyped(const std::vector<std::string>& args, const std::string& name);

// Maps port N on the command line's behalf.
void MapGivenPort(LinkOptions& options, int port, const std::string& device);

// Takes the link options out of args into options; "" or an error message
// naming the option at fault.
std::string TakeLinkOptions(std::vector<std::string>& args, LinkOptions& options);

}  // namespace ecf::link
