#include "capture_tool/capture_file.h"

#include <filesystem>
#include <fstream>

namespace tavo {

bool WriteCaptureFile(const std::string& path, const std::vector<std::string>& lines) {
  // The path is UTF-8 whatever the system's narrow code page is.
  std::ofstream file(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  for (const auto& line : lines) {
    file.write(line.data(), static_cast<std::streamsize>(line.size()));
    file.write("\r\n", 2);
    if (!file) return false;
  }
  // A full disk often shows only when the buffered bytes go out.
  file.flush();
  file.close();
  return !file.fail();
}

}  // namespace tavo
