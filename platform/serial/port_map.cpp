/*
 * Keeps one device name for each port Com1 to Com5 in a five-slot array at index port minus one;
 * out-of-range ports are ignored when mapping and give an empty name.
 */
#include "platform/serial/port_map.h"

namespace ecf::serial {

PortMap::PortMap() {
  for (int port = kFirstPort; port <= kLastPort; ++port) devices_[port - 1] = SystemDevice(port);
}

std::string PortMap::SystemDevice(int port) {
  if (!IsPort(port)) return {};
#ifdef _WIN32
  return "COM" + std::to_string(port);
#else
  // Numbering on Unix starts at zero, so port 3 gives /dev/ttyS2.
  return "/dev/ttyS" + std::to_string(port - 1);
#endif
}

void PortMap::Map(int port, const std::string& device) {
  if (IsPort(port)) devices_[port - 1] = device;
}

void PortMap::MapAll(const std::string& device) {
  for (auto& d : devices_) d = device;
}

std::string PortMap::DeviceOf(int port) const { return IsPort(port) ? devices_[port - 1] : std::string(); }

}  // namespace ecf::serial
