/*
 * Builds one program's printer attachment from its link options. Without emulation, Configure lays
 * the saved port mapping under the command line's and saves the given ports on request. With
 * emulation, it starts the emulated printer and points every port at its device. SerialLink and
 * PrinterLink make the two link libraries on first use, from the port map and speed held at that
 * moment. Configure first drops any links and emulator, and the destructor tears down the links
 * before the emulator.
 */
#include "platform/link_setup/link_setup.h"

#include <map>

#include "emulator/fronts.h"
#include "platform/process/stop_signals.h"
#include "platform/serial/serial_line.h"
#include "platform/link_setup/port_settings.h"

namespace ecf::link {

void CatchStopSignalsAndHurryWaits() {
  process::CatchStopSignals();
  // The cap is a callback, so each wait asks HurryRemainingMs afresh instead of reading a value
  // fixed at setup.
  serial::SetWaitCap([] { return process::HurryRemainingMs(); });
}

LinkSetup::LinkSetup() = default;
LinkSetup::~LinkSetup() {
  // The links close their ports before the emulated printer's device goes.
  serialLink_.reset();
  printerLink_.reset();
  emulator_.reset();
}

std::string LinkSetup::Configure(std::vector<std::string>& args) {
  LinkOptions options;
  if (std::string error = TakeLinkOptions(args, options); !error.empty()) return error;
  return Configure(options);
}

std::string LinkSetup::Configure(const LinkOptions& options) {
  options_ = options;
  // Existing links are dropped before their options change and before the emulator they may point
  // at goes; the next SerialLink or PrinterLink call remakes them on the new map.
  serialLink_.reset();
  printerLink_.reset();
  emulator_.reset();
  if (!options_.emulate) {
    // A device set once stands behind its port unless this run says
    // otherwise; a file that cannot be used stops everything, so that no
    // port silently becomes its system device.
    std::map<int, std::string> saved;
    // Saved devices fill only the ports not given now: with Com1 and Com2 saved and --port
    // 2=/dev/x, Com1 comes from the file and Com2 is /dev/x.
    if (std::string error = ReadSavedPorts(saved); !error.empty()) return error;
    for (const auto& [port, device] : saved)
      if (!options_.givenPorts[static_cast<std::size_t>(port - 1)]) options_.ports.Map(port, device);
    if (options_.savePorts) {
      std::map<int, std::string> given;
      for (int port = serial::kFirstPort; port <= serial::kLastPort; ++port)
        if (options_.givenPorts[static_cast<std::size_t>(port - 1)]) given[port] = options_.ports.DeviceOf(port);
      if (std::string error = SavePortDevices(given); !error.empty()) return "--save-ports: " + error;
    }
    return {};
  }

  emu::PtyOptions pty;
  pty.logPath = options_.emulateLog;
  // Every fault mode is parsed before the emulator starts, so one bad mode starts nothing.
  for (const std::string& mode : options_.emulateFaults)
    if (!emu::ParseFault(mode, pty.faults))
      return "--emulate-fault: unknown mode '" + mode +
             "' (silent, garbage, no-brace, overlong, error-at=N, drop-at=N)";
  emulator_ = std::make_unique<emu::PtyFront>();
  if (!emulator_->Start(pty)) {
    std::string error = "--emulate: the emulated printer did not start: " + emulator_->Error();
    emulator_.reset();
    return error;
  }
  // Once started, every port points at the emulator's pseudoterminal, over any --port mapping.
  options_.ports.MapAll(emulator_->DevicePath());
  return {};
}

serkalvo::SerkalvoLink& LinkSetup::SerialLink() {
  // Built on first call from options_ as they stand then; a later Configure resets it.
  if (!serialLink_) serialLink_ = std::make_unique<serkalvo::SerkalvoLink>(options_.ports, options_.baud);
  return *serialLink_;
}

klvecf::KlvecfLink& LinkSetup::PrinterLink() {
  if (!printerLink_) printerLink_ = std::make_unique<klvecf::KlvecfLink>(options_.ports, options_.baud);
  return *printerLink_;
}

}  // namespace ecf::link
