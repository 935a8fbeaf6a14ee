#include "script/escapes.h"

#include <array>
#include <cstdio>

#include "protocol/frames.h"
#include "protocol/text_cp1252.h"

namespace ecf::script {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A run of plain text: UTF-8 that cp1252 can carry, character for character.
bool AppendText(std::string_view run, std::string& bytes, std::string& error) {
  if (run.empty()) return true;
  if (!IsValidUtf8(run)) {
    error = "the text is not UTF-8 (write other bytes as \\xNN)";
    return false;
  }
  const std::string converted = Cp1252FromUtf8(run);
  if (Utf8FromCp1252(converted) != run) {
    error = "a character of '" + std::string(run) + "' has no cp1252 byte (write it as \\xNN)";
    return false;
  }
  bytes += converted;
  return true;
}

// Characters that show as themselves on a line and survive an editor.
bool Printable(unsigned char b) {
  if (b >= 0x20 && b < 0x7F) return true;
  if (b < 0x80 || b == 0xA0 || b == 0xAD) return false;  // controls, no-break space, soft hyphen
  if (b >= 0xA0) return true;
  return Utf8FromCp1252(std::string(1, static_cast<char>(b))) != "\xEF\xBF\xBD";  // defined in cp1252
}

}  // namespace

bool DecodeRaw(std::string_view text, std::string& bytes, std::string& error) {
  bytes.clear();
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      ++i;
      continue;
    }
    if (!AppendText(text.substr(runStart, i - runStart), bytes, error)) return false;
    if (i + 1 >= text.size()) {
      error = "a lone \\ at the end (write \\\\ for a backslash)";
      return false;
    }
    const char kind = text[i + 1];
    if (kind == 'e') {
      bytes += kEsc;
      i += 2;
    } else if (kind == '\\') {
      bytes += '\\';
      i += 2;
    } else if (kind == 'x') {
      const int high = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      const int low = i + 3 < text.size() ? HexDigit(text[i + 3]) : -1;
      if (high < 0 || low < 0) {
        error = "\\x takes two hexadecimal digits";
        return false;
      }
      bytes += static_cast<char>(high * 16 + low);
      i += 4;
    } else {
      error = std::string("unknown escape \\") + kind + " (use \\e, \\xNN or \\\\)";
      return false;
    }
    runStart = i;
  }
  return AppendText(text.substr(runStart), bytes, error);
}

std::string EncodeRaw(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  EncodeRaw(bytes, out);
  return out;
}

void EncodeRaw(std::string_view bytes, std::string& out) {
  // Bytes that stand for themselves: printable ASCII but the backslash (and
  // the blank, but at either end of the text, below).
  static const auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int b = '!'; b < 0x7F; ++b) plain[static_cast<std::size_t>(b)] = b != '\\';
    return plain;
  }();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A run of plain characters goes over whole (a blank at either end of
    // the text is written as an escape, below).
    std::size_t plain = i;
    while (plain < bytes.size() && (kPlain[static_cast<unsigned char>(bytes[plain])] ||
                                    (bytes[plain] == ' ' && plain != 0 && plain + 1 != bytes.size())))
      ++plain;
    if (plain > i) {
      out.append(bytes.substr(i, plain - i));
      i = plain - 1;
      continue;
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    const bool edgeSpace = b == ' ' && (i == 0 || i + 1 == bytes.size());
    if (b == static_cast<unsigned char>(kEsc)) {
      out += "\\e";
    } else if (b == '\\') {
      out += "\\\\";
    } else if (Printable(b) && !edgeSpace) {
      if (b < 0x80)
        out += static_cast<char>(b);
      else
        out += Utf8FromCp1252(bytes.substr(i, 1));
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
}

}  // namespace ecf::script
