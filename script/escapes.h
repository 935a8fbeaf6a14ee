// The text of a `raw` step and its way back: a script line is UTF-8, the
// wire is cp1252 bytes. "\e" stands for ESC, "\xNN" for any byte and "\\"
// for the backslash itself; every other character is the cp1252 character
// it names.
#pragma once
#include <string>
#include <string_view>

namespace ecf::script {

// Decodes the text of a raw step into the bytes it sends; false with a
// message for an unknown escape, a character cp1252 lacks or bytes that are
// no UTF-8.
bool DecodeRaw(std::string_view text, std::string& bytes, std::string& error);

// The bytes written so that DecodeRaw gives them back exactly: printable
// ASCII and cp1252 text as UTF-8, ESC as "\e", the backslash doubled, every
// other byte (controls, invisible or undefined characters, a space at
// either end that an editor might drop) as "\xNN".
std::string EncodeRaw(std::string_view bytes);
// The same, appended to `out`.
void EncodeRaw(std::string_view bytes, std::string& out);

}  // namespace ecf::script
