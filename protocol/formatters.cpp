#include "protocol/formatters.h"

#include <algorithm>

namespace ecf {
namespace {

// `drop` is a handful of characters: compared in place, not searched.
std::string Without(std::string_view text, std::string_view drop) {
  std::string out(text.size(), '\0');
  std::size_t kept = 0;
  for (char c : text) {
    bool dropped = false;
    for (char d : drop) dropped |= c == d;
    if (!dropped) out[kept++] = c;
  }
  out.resize(kept);
  return out;
}

void PadLeft(std::string& text, int width, char fill) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), fill);
}

// Steps shared by the money and quantity forms: blanks out, sign taken from
// wherever it stands, decimals completed after the mark, separators out, and
// the digits split at `decimals` from the right. Returns the unsigned form.
// One string, worked in place.
std::string SplitDecimals(std::string_view input, size_t decimals, bool& negative) {
  std::string text;
  text.reserve(input.size() + decimals + 2);
  negative = false;
  for (char c : input) {
    if (c == ' ') continue;
    if (c == '-' && !negative) {  // the first sign only
      negative = true;
      continue;
    }
    text += c;
  }
  auto mark = text.find('.');
  if (mark == std::string::npos) mark = text.find(',');
  if (mark != std::string::npos && text.size() - mark - 1 < decimals)
    text.append(decimals - (text.size() - mark - 1), '0');
  std::size_t kept = 0;
  for (char c : text)
    if (c != '.' && c != ',') text[kept++] = c;
  text.resize(kept);
  PadLeft(text, static_cast<int>(decimals + 1), '0');
  text.insert(text.size() - decimals, 1, ',');
  return text;
}

}  // namespace

std::string RetiraSeparadores(std::string_view text) { return Without(text, ".,"); }

std::string RetiraBrancos(std::string_view text) { return Without(text, " "); }

std::string PreencheZeros(std::string_view text, int width) {
  // RetiraBrancos(RetiraSeparadores(text)) and the zeros, in one string.
  std::size_t kept = 0;
  for (char c : text) kept += c != '.' && c != ',' && c != ' ';
  const std::size_t zeros = static_cast<int>(kept) < width ? static_cast<std::size_t>(width) - kept : 0;
  std::string out(zeros + kept, '0');
  std::size_t at = zeros;
  for (char c : text)
    if (c != '.' && c != ',' && c != ' ') out[at++] = c;
  return out;
}

std::string CompletaBrancos(std::string_view text, int width) {
  const std::size_t size = static_cast<int>(text.size()) < width ? static_cast<std::size_t>(width) : text.size();
  std::string out(size, ' ');
  text.copy(out.data(), text.size());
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
