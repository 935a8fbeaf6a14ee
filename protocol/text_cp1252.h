// Conversion between UTF-8 (source literals, terminals, Qt) and cp1252,
// the single-byte code page of everything on the wire and in files.
#pragma once
#include <string>
#include <string_view>

namespace ecf {

// UTF-8 to cp1252. Characters that cp1252 lacks become '?'; invalid UTF-8
// bytes are taken as cp1252 bytes as they are.
std::string Cp1252FromUtf8(std::string_view utf8);

// cp1252 to UTF-8. The five undefined bytes map to U+FFFD.
std::string Utf8FromCp1252(std::string_view cp1252);

// True when the text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace ecf
