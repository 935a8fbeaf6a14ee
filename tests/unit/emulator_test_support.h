// Small helpers for the emulated printer's tests.
#pragma once
#include <optional>
#include <string>

#include "emulator/printer.h"

namespace ecf::emu::test {

// ESC "." number body "}".
inline std::string Cmd(const std::string& number, const std::string& body = {}) {
  return std::string("\x1b.") + number + body + "}";
}

inline std::string Spaces(size_t n) { return std::string(n, ' '); }
inline std::string Pad(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// The four-character code of a reply ("0000", "0002"...), or "" for none.
inline std::string Code(const std::optional<std::string>& reply) {
  return reply && reply->size() >= 6 ? reply->substr(2, 4) : std::string();
}

// A printer with an empty fiscal memory, so that counters start at zero.
inline PrinterOptions EmptyMemory() {
  PrinterOptions options;
  options.reductions = 0;
  return options;
}

// The sale of the example item: 2 x 1.234,56 = 2.469,12.
inline std::string SellCoffee() {
  return Cmd("01", Pad("123", 13) + "0002000" + "000123456" + "000000246912" + Pad("CAFE", 24) + "T01");
}

}  // namespace ecf::emu::test
