// Text from outside (a printer's reply, a device or file name, a system's
// message, a setting) written into one line of a journal, a script comment,
// a log or a terminal. Such text may hold a line end, which would start a
// new step of a script, or an ESC, which would start a terminal's control
// sequence: here it can do neither.
#pragma once
#include <string>
#include <string_view>

namespace ecf {

// The text in the script format's own escapes: printable characters as they
// are, the backslash doubled, ESC as "\e", and every byte of anything else
// as "\xNN": C0 controls and DEL, the C1 controls, the line and paragraph
// separators U+0085, U+2028 and U+2029, and bytes that are no UTF-8. The
// result holds no byte below 0x20 and no sequence a terminal acts on.
std::string OneLine(std::string_view text);
// The same, appended to `out`.
void AppendOneLine(std::string_view text, std::string& out);

// The same for a person reading a terminal or a log, where the text need
// not come back byte for byte: a backslash stays single, so that a message
// that shows bytes in escapes already reads as it was written.
std::string TerminalText(std::string_view text);
void AppendTerminalText(std::string_view text, std::string& out);

// The text OneLine gave, its escapes undone: the same bytes again.
std::string FromOneLine(std::string_view line);

// True when the text needs no escape at all.
bool IsOneLine(std::string_view text);

}  // namespace ecf
