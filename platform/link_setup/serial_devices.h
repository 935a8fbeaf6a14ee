// The machine's serial devices as a technician needs to see them: the
// device, its stable /dev/serial/by-id name where the system gives one, what
// the system says it is and who made it, and whether this user may open it.
#pragma once
#include <string>
#include <vector>

namespace ecf::link {

struct SerialDevice {
  std::string path;         // /dev/ttyUSB0
  std::string stableName;   // /dev/serial/by-id/usb-..., or ""
  std::string description;  // as the system gives it, or ""
  std::string maker;
  std::string accessProblem;  // "" when this user may open it
};

std::vector<SerialDevice> ListSerialDevices();

// Why this user cannot open `device` for reading and writing (Portuguese,
// with the dialout hint where permission is what lacks), or "".
std::string DeviceAccessProblem(const std::string& device);

// The /dev/serial/by-id name that leads to `device`, or "".
std::string StableNameOf(const std::string& device, const std::string& byIdFolder = "/dev/serial/by-id");

}  // namespace ecf::link
