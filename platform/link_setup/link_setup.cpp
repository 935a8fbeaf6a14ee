#include "platform/link_setup/link_setup.h"

#include "emulator/fronts.h"
#include "platform/link_setup/port_settings.h"

namespace ecf::link {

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
  serialLink_.reset();
  printerLink_.reset();
  emulator_.reset();
  if (!options_.emulate) {
    // A device set once stands behind its port unless this run says otherwise.
    for (const auto& [port, device] : SavedPortDevices())
      if (!options_.givenPorts[static_cast<std::size_t>(port - 1)]) options_.ports.Map(port, device);
    if (options_.savePorts)
      for (int port = serial::kFirstPort; port <= serial::kLastPort; ++port)
        if (options_.givenPorts[static_cast<std::size_t>(port - 1)])
          if (std::string error = SavePortDevice(port, options_.ports.DeviceOf(port)); !error.empty())
            return "--save-ports: " + error;
    return {};
  }

  emu::PtyOptions pty;
  pty.logPath = options_.emulateLog;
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
  options_.ports.MapAll(emulator_->DevicePath());
  return {};
}

serkalvo::SerkalvoLink& LinkSetup::SerialLink() {
  if (!serialLink_) serialLink_ = std::make_unique<serkalvo::SerkalvoLink>(options_.ports, options_.baud);
  return *serialLink_;
}

klvecf::KlvecfLink& LinkSetup::PrinterLink() {
  if (!printerLink_) printerLink_ = std::make_unique<klvecf::KlvecfLink>(options_.ports, options_.baud);
  return *printerLink_;
}

}  // namespace ecf::link
