/*
 * Escapes text into one printable line and back. Append copies runs of printable ASCII whole and
 * writes ESC as \e. It writes every byte of an unreadable UTF-8 sequence, or of a code point that
 * acts on a line, as \xHH, and keeps other UTF-8 as it is. The one-line form also doubles
 * backslashes so that FromOneLine can undo it, while the terminal form leaves them single.
 * IsOneLine runs the same tests without writing anything.
 */
#include "protocol/line_text.h"

#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

void AppendHex(unsigned char byte, std::string& out) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// Code points that act on a line or a terminal rather than show.
bool Acts(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }

void Append(std::string_view text, std::string& out, bool doubleBackslash) {
  for (std::size_t i = 0; i < text.size();) {
    // A run of printable ASCII goes over whole (a backslash alone, when doubled).
    std::size_t plain = i;
    // In one-line mode the run stops at a backslash, so that the byte-by-byte step below can
    // double it.
    while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F &&
           !(doubleBackslash && text[plain] == '\\'))
      ++plain;
    if (plain > i) {
      out.append(text, i, plain - i);
      i = plain;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    // A printable byte reaches here only when it is a backslash being doubled: "a\b" becomes
    // "a\\b".
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '\\' && doubleBackslash) out += '\\';
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // ESC takes its short escape before any UTF-8 reading.
    if (byte == 0x1B) {
      out += "\\e";
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = Utf8SequenceAt(text, i, cp);
    // A length of 0 means no sequence could be read at i; then only that one byte is escaped, and
    // the scan resumes at the next byte.
    if (length == 0 || Acts(cp)) {
      // Every byte of it, so that the escapes give the same bytes back.
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < bytes; ++k) AppendHex(static_cast<unsigned char>(text[i + k]), out);
      i += bytes;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
}

}  // namespace

void AppendOneLine(std::string_view text, std::string& out) { Append(text, out, true); }
void AppendTerminalText(std::string_view text, std::string& out) { Append(text, out, false); }

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendOneLine(text, out);
  return out;
}

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendTerminalText(text, out);
  return out;
}

std::string FromOneLine(std::string_view line) {
  // Accepts both letter cases, though AppendHex writes only upper case.
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A lone backslash at the very end is kept as it stands.
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char kind = line[i + 1];
    if (kind == '\\') {
      out += '\\';
      ++i;
    } else if (kind == 'e') {
      out += '\x1B';
      ++i;
    } else if (kind == 'x' && i + 3 < line.size() && hex(line[i + 2]) >= 0 && hex(line[i + 3]) >= 0) {
      // Example: "\x1B" gives 1 * 16 + 11 = 27, the ESC byte.
      out += static_cast<char>(hex(line[i + 2]) * 16 + hex(line[i + 3]));
      i += 3;
    } else {
      out += line[i];  // no escape of ours: the backslash as it stands
    }
  }
  return out;
}

bool IsOneLine(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A backslash is refused, because the one-line form would double it.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      ++i;
      continue;
    }
    if (byte < 0x80) return false;
    char32_t cp = 0;
    const std::size_t length = Utf8SequenceAt(text, i, cp);
    if (length == 0 || Acts(cp)) return false;
    i += length;
  }
  return true;
}

}  // namespace ecf
