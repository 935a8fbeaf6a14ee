// The system's own words in a message of ours. A port's trouble reads
// "Com5: dispositivo /dev/ttyS4 não encontrado (No such file or directory)"
// or "/dev/ttyUSB0: falha ao ler: Input/output error": our Portuguese line
// names the cause, the system's text stands behind it, in parentheses or
// after a colon. Where that text is English (the C library in an English or
// C locale; Qt's serial port, for which Debian ships no Portuguese), the
// window shows our line alone; a system text in Portuguese stays.
#pragma once
#include <functional>
#include <string>

namespace vcl {

// True when `text` is one of the C library's messages as the C locale words
// them, or one of the messages of Qt's serial port untranslated.
bool IsEnglishSystemText(const std::string& text);

// `message` without the system's text at its end (the last parentheses, or
// what follows the last ": ") when `isEnglish` says that text is English;
// any other message is returned as it is.
std::string WithoutEnglishSystemText(const std::string& message,
                                     const std::function<bool(const std::string&)>& isEnglish = IsEnglishSystemText);

}  // namespace vcl
