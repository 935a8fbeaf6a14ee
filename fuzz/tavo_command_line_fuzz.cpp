// Fuzz target: tavo's arguments (NUL-separated in the input). The parse
// never crashes, and what it accepts keeps its promises: a time-out from 0 to
// 99 seconds, a port that is a whole number when a capture is asked, no
// device name with a control character behind a port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture_tool/command_line.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = fuzz::Arguments(data, size);
  if (size == 0) args.clear();
  tavo::CommandLine line;
  const std::string error = tavo::ParseCommandLine(args, line);
  if (!error.empty()) return 0;
  if (line.timeoutSeconds < 0 || line.timeoutSeconds > 99) std::abort();
  for (int port = 1; port <= 5; ++port)
    for (char c : line.link.ports.DeviceOf(port))
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
  if (line.capture && (line.portText.empty() || line.port < 0)) std::abort();
  if (line.capture && line.portText.find_first_not_of("0123456789") != std::string::npos) std::abort();
  return 0;
}
