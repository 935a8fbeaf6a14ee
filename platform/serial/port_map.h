// Which device stands behind each of the ports Com1 to Com5: the system's
// own serial devices unless mapped elsewhere (another device, a
// pseudo-terminal of the emulated printer).
#pragma once
#include <array>
#include <string>

namespace ecf::serial {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 5;
constexpr int kDefaultBaud = 9600;

class PortMap {
 public:
  PortMap();  // every port on its system device

  // /dev/ttyS0 to /dev/ttyS4 for Com1 to Com5 (COM1 to COM5 on Windows).
  static std::string SystemDevice(int port);
  static bool IsPort(int port) { return port >= kFirstPort && port <= kLastPort; }

  void Map(int port, const std::string& device);  // ignored for a port outside 1 to 5
  void MapAll(const std::string& device);
  // The device of the port; "" for a port outside 1 to 5.
  std::string DeviceOf(int port) const;

 private:
  std::array<std::string, kLastPort> devices_;
};

}  // namespace ecf::serial
