// The launch options that attach the programs to a printer: which device
// stands behind each port, the line speed, and the emulated printer. The
// command line fills them (see program_options.h).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "emulator/printer.h"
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
  emu::Faults emulateFaults;
  bool faultsGiven = false;
};

// The argument as typed behind a name that a command-line parser reports
// without its dashes ("x" for both "-x" and "--x"), for its messages.
std::string OptionAsTyped(const std::vector<std::string>& args, const std::string& name);

// Maps port N on the command line's behalf.
void MapGivenPort(LinkOptions& options, int port, const std::string& device);

}  // namespace ecf::link
