// Fuzz target: any bytes as a reply, a field text or a command must neither
// crash the parse, the formatters nor the emulated printer, and the parse
// must keep its promises (class by the second character, text never cut).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "emulator/printer.h"
#include "protocol/formatters.h"
#include "protocol/frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  const ecf::ParsedReply parsed = ecf::ParseReply(input);
  if (size >= 2 && input[1] == ']' && parsed.text != input) std::abort();
  if (parsed.kind != ecf::ReplyClass::EndOfReading && parsed.text.compare(0, 3, "   ") != 0) std::abort();

  const int width = size ? data[0] % 16 : 0;
  if (static_cast<int>(ecf::PreencheZeros(input, width).size()) < width) std::abort();
  if (static_cast<int>(ecf::FormataValor(input, width).size()) < width) std::abort();
  ecf::FormataQtde(input, width);

  static ecf::emu::EmulatedPrinter printer;
  const auto reply = printer.Handle(input);
  if (reply && reply->size() > ecf::kReplyMaxChars) std::abort();
  return 0;
}
