// The devices a user has set once behind Com1 to Com5 (a USB adapter's
// stable /dev/serial/by-id name, say), remembered per user in
// $XDG_CONFIG_HOME/talonex/ports.ini (~/.config/talonex/ports.ini), an INI
// file with one key per port:
//
//   [ports]
//   Com1=/dev/serial/by-id/usb-...-if00-port0
//   Com2=rfc2217://caixa-3.loja:4001
//
// A port without a key stands on its system device. `--port N=DEVICE` on a
// command line wins for that run.
//
// A file that is there but cannot be read, is too big, or holds what is no
// INI line or a device name with control characters is an error naming the
// file: a port never silently becomes another one.
#pragma once
#include <map>
#include <string>

namespace ecf::link {

// Largest settings file read.
constexpr long kMaxPortSettingsBytes = 64 * 1024;

// The file's full path.
std::string PortSettingsPath();
// Port number to device, for the ports that have one saved; "" or why the
// file cannot be used (the map is then empty).
std::string ReadSavedPorts(std::map<int, std::string>& saved);

// Why `device` cannot stand behind a port (Portuguese), or "": it must be
// given and hold no control character, and a port URL (rfc2217://HOST:PORT,
// tcp://HOST:PORT) must be a whole one.
std::string DeviceNameProblem(const std::string& device);
// The device as it is saved: a path made absolute, a port URL as it is.
std::string SavedForm(const std::string& device);

// Saves port N's device for each entry (an empty device forgets the port),
// all at once and only when every entry is good; "" or the reason nothing
// was written.
std::string SavePortDevices(const std::map<int, std::string>& changes);

}  // namespace ecf::link
