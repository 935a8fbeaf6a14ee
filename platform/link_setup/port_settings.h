// The devices a user has set once behind Com1 to Com5 (a USB adapter's
// stable /dev/serial/by-id name, say), remembered per user in
// $XDG_CONFIG_HOME/talonex/ports.ini (~/.config/talonex/ports.ini), an INI
// file with one key per port:
//
//   [ports]
//   Com1=/dev/serial/by-id/usb-...-if00-port0
//
// A port without a key stands on its system device. `--port N=DEVICE` on a
// command line wins for that run.
#pragma once
#include <map>
#include <string>

namespace ecf::link {

// The file's full path.
std::string PortSettingsPath();
// Port number to device, for the ports that have one saved.
std::map<int, std::string> SavedPortDevices();
// Saves (or, with an empty device, forgets) port N's device; "" or the
// reason it could not be written.
std::string SavePortDevice(int port, const std::string& device);

}  // namespace ecf::link
