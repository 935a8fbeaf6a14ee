// The bench's capture file: named after the day the capture starts
// (DDMMYYYY.KLV, in the current directory). It is written a line at a time
// by the shared capture (capture/line_file.h).
#pragma once
#include <string>

#include "commands/clock.h"

namespace bench {

// "14122023.KLV" for 14 December 2023.
std::string CaptureFileName(const ecf::DateTime& day);

// True when anything (a file, a folder, a link) already goes by this name.
bool CaptureFileExists(const std::string& path);

}  // namespace bench
