// Fuzz target: any bytes as a command and as a reply. The decoder never
// crashes; a command it cuts is cut whole (the fields' texts make the body
// again, each fitting its field); and it refuses a command's layout exactly
// when the emulated printer does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/command_layouts.h"
#include "commands/frame_decoder.h"
#include "emulator/printer.h"
#include "fuzz/fuzz_input.h"
#include "protocol/frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t how = in.Byte();
  std::string command = in.Rest();
  // Mostly a framed command of a number the printer knows, so that the
  // layouts themselves are what is fuzzed.
  if ((how & 3) != 0) {
    const auto& layouts = ecf::CommandLayouts();
    const int number = layouts[static_cast<std::size_t>(how >> 2) % layouts.size()].number;
    command = std::string(1, ecf::kEsc) + "." + (number < 10 ? "0" : "") + std::to_string(number) + command + "}";
  }
  const ecf::DecodedCommand decoded = ecf::DecodeCommand(command);
  if (decoded.fits) {
    std::string again;
    for (const ecf::DecodedField& field : decoded.fields) again += field.value;
    if (again != decoded.body) std::abort();
  } else if (decoded.problem.empty()) {
    std::abort();
  }

  static ecf::emu::EmulatedPrinter printer;
  if (printer.ReadingRunning()) printer.Handle(ecf::InterruptCommand());
  const std::string reply = printer.Handle(command).value_or("");
  const std::string code = reply.size() >= 6 ? reply.substr(2, 4) : "";
  if (decoded.framed && decoded.numeric >= 0 && decoded.known && decoded.fits != (code != "0002")) std::abort();
  if (decoded.framed && decoded.numeric >= 0 && !decoded.known && code != "0001") std::abort();

  const ecf::DecodedReply cut = ecf::DecodeReply(command);
  if (cut.framed && "." + std::string(1, cut.status) + cut.code + cut.payload + "}" != command) std::abort();
  return 0;
}
