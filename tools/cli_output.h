// How ecfctl writes: every write to standard output checked, so that a
// full disk or a closed pipe is told and changes the exit status instead of
// passing for success (SIGPIPE is ignored: a closed pipe is an error of the
// write, never a sudden death in mid-reading); every message on standard
// error one line, with whatever came from outside in it escaped (a printer's
// words, a device's or a file's name cannot clear the terminal or start a
// line); and the printer's own text on a terminal as the terminal reads it.
#pragma once
#include <string>
#include <string_view>

namespace ecf {

// Once, at the start: a write to a closed pipe fails with EPIPE.
void IgnoreBrokenPipes();

// "ecfctl COMMAND: MESSAGE" and a line end on standard error, MESSAGE
// escaped (see protocol/line_text.h).
void ErrorLine(std::string_view command, std::string_view message);
// MESSAGE alone, escaped, and a line end on standard error.
void MessageLine(std::string_view message);

// Writes all of `bytes` to standard output; false (and the reason kept for
// StandardOutputFailure) when it could not.
bool WriteOut(std::string_view bytes);
// "" while every write to standard output went out, else why one did not.
const std::string& StandardOutputFailure();
// Records a failed write made some other way (a stream, a capture's file).
void NoteStandardOutputFailure(int errorNumber);

// Standard output is a terminal.
bool OutputIsTerminal();
// The printer's cp1252 bytes and a line end: as they are on a pipe or a
// file, and on a terminal as UTF-8 with every control byte escaped (ESC as
// "\e"), so that what a script reads is what the printer sent and what a
// person reads is legible and harmless.
bool WritePrinterText(std::string_view cp1252);

}  // namespace ecf
