#include "protocol/formatters.h"

#include <algorithm>
#include <cstring>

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
  // The first "." is the mark, else the first ",": noted as the text is copied.
  std::size_t dot = std::string::npos, comma = std::string::npos;
  for (char c : input) {
    if (c == ' ') continue;
    if (c == '-' && !negative) {  // the first sign only
      negative = true;
      continue;
    }
    if (c == '.' && dot == std::string::npos) dot = text.size();
    if (c == ',' && comma == std::string::npos) comma = text.size();
    text += c;
  }
  const std::size_t mark = dot != std::string::npos ? dot : comma;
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
  std::string out;
  AppendPreencheZeros(out, text, width);
  return out;
}

std::string CompletaBrancos(std::string_view text, int width) {
  std::string out;
  AppendCompletaBrancos(out, text, width);
  return out;
}

void AppendPreencheZeros(std::string& out, std::string_view text, int width) {
  // RetiraBrancos(RetiraSeparadores(text)) and the zeros, in one pass: a
  // field's characters are laid out on the stack behind room for its zeros
  // and appended at once.
  constexpr std::size_t kRoom = 64;
  if (text.size() <= kRoom && width <= static_cast<int>(kRoom)) {
    char laid[2 * kRoom];
    char* const kept = laid + kRoom;
    std::size_t n = 0;
    for (char c : text) {
      kept[n] = c;
      n += c != '.' && c != ',' && c != ' ';
    }
    const std::size_t zeros = static_cast<int>(n) < width ? static_cast<std::size_t>(width) - n : 0;
    std::memset(kept - zeros, '0', zeros);
    out.append(kept - zeros, zeros + n);
    return;
  }
  std::size_t kept = 0;
  for (char c : text) kept += c != '.' && c != ',' && c != ' ';
  const std::size_t zeros = static_cast<int>(kept) < width ? static_cast<std::size_t>(width) - kept : 0;
  std::size_t at = out.size();
  out.resize(at + zeros + kept, '0');
  at += zeros;
  for (char c : text)
    if (c != '.' && c != ',' && c != ' ') out[at++] = c;
}

void AppendCompletaBrancos(std::string& out, std::string_view text, int width) {
  out += text;
  if (static_cast<int>(text.size()) < width) out.append(static_cast<std::size_t>(width) - text.size(), ' ');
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
