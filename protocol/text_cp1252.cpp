/*
 * Converts text between UTF-8 and cp1252 through one table, kHigh, for the bytes 0x80..0x9F; every
 * other byte below 0x100 stands for the code point of the same number. UTF-8 is read only through
 * DecodeUtf8, which turns down overlong forms, surrogates and values above U+10FFFF. The
 * converters and checks skip ASCII runs with AsciiRunEnd before decoding each further sequence.
 * Going to cp1252 searches the table with EncodeCp1252; coming back indexes it directly.
 */
#include "protocol/text_cp1252.h"

#include <cstdint>
#include <cstring>

namespace ecf {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes cp1252 leaves undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Where the run of ASCII bytes from `i` ends, eight bytes at a time: ASCII
// is most of any text, and the same in UTF-8 and cp1252.
size_t AsciiRunEnd(std::string_view text, size_t i) {
  std::uint64_t eight = 0;
  // The mask holds the high bit of each of the eight bytes, so a zero result means all eight are
  // below 0x80; memcpy reads them from any alignment, and the byte loop after it handles a tail
  // shorter than eight or stops at the first non-ASCII byte.
  while (i + sizeof eight <= text.size() &&
         (std::memcpy(&eight, text.data() + i, sizeof eight), (eight & 0x8080808080808080ULL) == 0))
    i += sizeof eight;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

int EncodeCp1252(char32_t cp) {
  // A code point from 0x80 to 0x9F (a C1 control) matches no entry of kHigh, whose values all lie
  // above 0xFF, so it gets -1 like any other character cp1252 lacks.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return 0x80 + i;
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Two bytes carry 11 bits: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 if invalid.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
  const auto b0 = static_cast<uint8_t>(text[i]);
  size_t len = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else
    return 0;
  // A sequence cut off by the end of the text counts as invalid.
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Turns down overlong forms such as 0xC0 0xAF, which decodes to 0x2F in two bytes; it also turns
  // down surrogates and values beyond U+10FFFF.
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint) {
  return DecodeUtf8(text, at, codePoint);
}

std::string Cp1252FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    if (const size_t ascii = AsciiRunEnd(utf8, i); ascii > i) {
      out.append(utf8.data() + i, ascii - i);
      i = ascii;
      continue;
    }
    char32_t cp = 0;
    const size_t len = DecodeUtf8(utf8, i, cp);
    // Only the one bad byte is passed over, so decoding starts again at the next byte.
    if (len == 0) {  // not UTF-8: keep the byte as it is
      out += utf8[i++];
      continue;
    }
    const int b = EncodeCp1252(cp);
    // A valid character without a cp1252 byte, such as U+2028, becomes a single '?' however many
    // bytes it took.
    out += b < 0 ? '?' : static_cast<char>(b);
    i += len;
  }
  return out;
}

char32_t FirstWithoutCp1252(std::string_view utf8) {
  // Each pass jumps over ASCII first, and invalid bytes are stepped over one at a time, so only
  // valid characters can be returned; 0 is safe as the "none" answer because U+0000 is ASCII and
  // never examined.
  for (size_t i = AsciiRunEnd(utf8, 0); i < utf8.size(); i = AsciiRunEnd(utf8, i)) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {
      ++i;
      continue;
    }
    if (EncodeCp1252(cp) < 0) return cp;
    i += len;
  }
  return 0;
}

std::string Utf8FromCp1252(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (char c : cp1252) {
    const auto b = static_cast<uint8_t>(c);
    // Only 0x80..0x9F goes through the table, and an undefined slot becomes U+FFFD; every other
    // byte is its own code point, so 0xE9 gives U+00E9 as C3 A9.
    if (b >= 0x80 && b < 0xA0) {
      const char32_t cp = kHigh[b - 0x80];
      AppendUtf8(out, cp == 0 ? 0xFFFD : cp);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

char16_t Utf16FromCp1252(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char32_t cp = kHigh[byte - 0x80];
  // Every kHigh value is below 0x10000, so narrowing to one UTF-16 unit loses nothing.
  return cp == 0 ? char16_t{0xFFFD} : static_cast<char16_t>(cp);
}

bool IsAscii(std::string_view text) { return AsciiRunEnd(text, 0) == text.size(); }

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // Plain ASCII, most of any text: eight bytes at a time.
    std::uint64_t eight = 0;
    // This is the same eight-byte ASCII test as AsciiRunEnd, but the first invalid sequence ends
    // the scan with false instead of being stepped over.
    if (i + sizeof eight <= text.size() &&
        (std::memcpy(&eight, text.data() + i, sizeof eight), (eight & 0x8080808080808080ULL) == 0)) {
      i += sizeof eight;
      continue;
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace ecf
