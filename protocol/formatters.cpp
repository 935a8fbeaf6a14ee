#include "protocol/formatters.h"

#include <algorithm>

namespace ecf {
namespace {

std::string Without(std::string_view text, std::string_view drop) {
  std::string out(text.size(), '\0');
  std::size_t kept = 0;
  for (char c : text)
    if (drop.find(c) == std::string_view::npos) out[kept++] = c;
  out.resize(kept);
  return out;
}

void PadLeft(std::string& text, int width, char fill) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), fill);
}

// Steps shared by the money and quantity forms: blanks out, sign taken from
// wherever it stands, decimals completed after the mark, separators out, and
// the digits split at `decimals` from the right. Returns the unsigned form.
std::string SplitDecimals(std::string_view input, size_t decimals, bool& negative) {
  std::string text = RetiraBrancos(input);
  const auto minus = text.find('-');
  negative = minus != std::string::npos;
  if (negative) text.erase(minus, 1);
  auto mark = text.find('.');
  if (mark == std::string::npos) mark = text.find(',');
  if (mark != std::string::npos)
    while (text.size() - mark - 1 < decimals) text += '0';
  text = RetiraSeparadores(text);
  PadLeft(text, static_cast<int>(decimals + 1), '0');
  return text.substr(0, text.size() - decimals) + "," + text.substr(text.size() - decimals);
}

}  // namespace

std::string RetiraSeparadores(std::string_view text) { return Without(text, ".,"); }

std::string RetiraBrancos(std::string_view text) { return Without(text, " "); }

std::string PreencheZeros(std::string_view text, int width) {
  std::string out = Without(text, "., ");  // RetiraBrancos(RetiraSeparadores(text)) in one pass
  PadLeft(out, width, '0');
  return out;
}

std::string CompletaBrancos(std::string_view text, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width) out.append(static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

std::string FormataValor(std::string_view input, int width) {
  bool negative = false;
  std::string text = SplitDecimals(input, 2, negative);
  switch (text.size()) {  // thousands groups by total length, mark included
    case 7: text.insert(1, "."); break;
    case 8: text.insert(2, "."); break;
    case 9: text.insert(3, "."); break;
    case 10:
      text.insert(4, ".");
      text.insert(1, ".");
      break;
    default: break;
  }
  if (negative) text.insert(0, "-");
  PadLeft(text, width, ' ');
  return text;
}

std::string FormataQtde(std::string_view input, int width) {
  bool negative = false;
  std::string text = SplitDecimals(input, 3, negative);
  if (negative) text.insert(0, "-");
  PadLeft(text, width, ' ');
  return text;
}

}  // namespace ecf
