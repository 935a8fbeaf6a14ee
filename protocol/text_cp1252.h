// Conversion between UTF-8 (source literals, terminals, Qt) and cp1252,
// the single-byte code page of everything on the wire and in files.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ecf {

// UTF-8 to cp1252. Characters that cp1252 lacks become '?'; invalid UTF-8
// bytes are taken as cp1252 bytes as they are.
std::string Cp1252FromUtf8(std::string_view utf8);

// The first character of valid UTF-8 that cp1252 has no byte for (an
// emoji, a fullwidth letter, a C1 control, U+2028), or 0 when every
// character has one.
char32_t FirstWithoutCp1252(std::string_view utf8);

// cp1252 to UTF-8. The five undefined bytes map to U+FFFD.
std::string Utf8FromCp1252(std::string_view cp1252);

// One cp1252 byte as its UTF-16 code unit: every character of the code page
// lies in the Basic Multilingual Plane, so a byte is always one unit. The
// five undefined bytes map to U+FFFD, as in Utf8FromCp1252.
char16_t Utf16FromCp1252(unsigned char byte);

// True when the text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

// True when every byte is ASCII: valid UTF-8 that is its own cp1252.
bool IsAscii(std::string_view text);

// The UTF-8 sequence at text[at]: its length and its code point, or 0 when
// the bytes there are no UTF-8.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint);

}  // namespace ecf
