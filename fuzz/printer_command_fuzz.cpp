// Fuzz target: a run of commands into a fresh emulated printer. Whatever the
// bytes, the printer answers one reply frame of at most 255 characters (or,
// for a command that asks nothing, stays silent) and never crashes; the
// fiscal memory only grows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "emulator/printer.h"
#include "fuzz/fuzz_input.h"
#include "protocol/frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t setup = in.Byte();
  ecf::emu::PrinterOptions options;
  options.reductions = setup % 8;  // a few reductions, so readings stay short
  options.linesPerRecord = 1 + (setup >> 3) % 3;
  ecf::emu::EmulatedPrinter printer(options, {});
  // Framed: each piece travels as ESC "." piece "}", as the bench sends; raw:
  // the piece as it is, so the framing itself is fuzzed too.
  const bool framed = (setup & 0x80) == 0;
  std::size_t reductions = printer.FiscalMemory().size();
  for (int commands = 0; !in.Empty() && commands < 64; ++commands) {
    const std::string piece = in.Text();
    const std::string command = framed ? std::string(1, ecf::kEsc) + "." + piece + "}" : piece;
    const auto reply = printer.Handle(command);
    if (reply) {
      if (reply->empty() || reply->size() > ecf::kReplyMaxChars) std::abort();
      if ((*reply)[0] != '.' || reply->back() != '}') std::abort();
    }
    if (printer.FiscalMemory().size() < reductions) std::abort();
    reductions = printer.FiscalMemory().size();
  }
  return 0;
}
