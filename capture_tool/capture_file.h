// Writes the capture log to its file: every line as the bytes it holds
// (cp1252, as received), each followed by CR LF; an existing file is replaced.
#pragma once
#include <string>
#include <vector>

namespace tavo {

// "" when every byte reached the file, else the system's reason. On failure
// the file may be missing or short; the lines themselves are untouched.
std::string WriteCaptureFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tavo
