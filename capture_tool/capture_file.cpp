#include "capture_tool/capture_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tavo {
namespace {

std::string Reason(const std::string& path) {
  const int error = errno;
  return path + ": " + (error != 0 ? std::strerror(error) : "write failed");
}

}  // namespace

std::string WriteCaptureFile(const std::string& path, const std::vector<std::string>& lines) {
  errno = 0;
  // The path is UTF-8 whatever the system's narrow code page is.
  std::ofstream file(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
  if (!file) return Reason(path);
  for (const auto& line : lines) {
    file.write(line.data(), static_cast<std::streamsize>(line.size()));
    file.write("\r\n", 2);
    if (!file) return Reason(path);
  }
  // A full disk often shows only when the buffered bytes go out.
  file.flush();
  file.close();
  if (file.fail()) return Reason(path);
  return {};
}

}  // namespace tavo
