/*
 * Lists each serial port Qt reports and fills in, for each one, its stable by-id name and whether
 * this user can open it. StableNameOf resolves both the device and every entry of the by-id folder
 * to canonical paths and compares them. DeviceAccessProblem turns the errno of one access check
 * into a single Portuguese line.
 */
#include "platform/link_setup/serial_devices.h"

#include <QSerialPortInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace ecf::link {
namespace {

namespace fs = std::filesystem;

// A path that cannot be resolved, such as a missing file, is compared by its text as given.
std::string Canonical(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  return error ? path : canonical.string();
}

}  // namespace

std::string StableNameOf(const std::string& device, const std::string& byIdFolder) {
  std::error_code error;
  const std::string target = Canonical(device);
  // A missing or unreadable folder sets the error and ends the loop at once, so the result is "".
  // The first entry that resolves to the same file wins.
  for (fs::directory_iterator it(byIdFolder, error), end; !error && it != end; it.increment(error))
    if (Canonical(it->path().string()) == target) return it->path().string();
  return {};
}

std::string DeviceAccessProblem(const std::string& device) {
#ifdef _WIN32
  (void)device;
  return {};
#else
  // Both read and write access are needed. Any errno other than the two handled below gives the
  // system's own text.
  if (::access(device.c_str(), R_OK | W_OK) == 0) return {};
  const int error = errno;
  if (error == ENOENT) return "o dispositivo " + device + " não existe";
  if (error == EACCES || error == EPERM)
    return "sem permissão para abrir " + device +
           ": o usuário precisa pertencer ao grupo dialout (sudo adduser $USER dialout, e entrar de novo)";
  return device + ": " + std::strerror(error);
#endif
}

std::vector<SerialDevice> ListSerialDevices() {
  std::vector<SerialDevice> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    SerialDevice device;
    device.path = info.systemLocation().toStdString();
    device.stableName = StableNameOf(device.path);
    device.description = info.description().toStdString();
    device.maker = info.manufacturer().toStdString();
    device.accessProblem = DeviceAccessProblem(device.path);
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace ecf::link
