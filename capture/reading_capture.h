// One reading captured line by line: the start command in capture form, then
// ESC ".++}" for each further line until the printer ends the reading with a
// "]" reply, each parsed reply written as a line as it arrives.
//
// Every way it ends goes through the table of endings (endings.h): when the
// printer may still be in mid-reading the interrupt ESC ".41N}" goes out,
// and the file keeps every line that came. No reply is ever written as a
// blank line for want of a frame: a reply cut past 255 characters, one that
// is no frame at all and one that never ended each end the capture, and so
// does a reply with nothing after its code.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "capture/endings.h"
#include "capture/line_sink.h"
#include "capture/reading_link.h"

namespace ecf::capture {

// Lines after which every capture stops a reading that never ends (a
// printer that answers each request with a line, a line that echoes).
inline constexpr std::size_t kMaxReadingLines = 200000;

struct CaptureOptions {
  // An error reply in mid-reading is written as a line and the reading goes
  // on (the capture tool); otherwise it ends the capture. Either way the
  // capture ends as a printer error.
  bool goOnAfterErrorLine = false;
  // Lines after which a reading that never ends is interrupted.
  std::size_t maxLines = kMaxReadingLines;
  // Interrupts sent after a stop before the capture stops waiting for the
  // printer to confirm the end of the reading.
  int maxInterrupts = 3;
};

struct CaptureHooks {
  // Once per line, before the next request: the window handles its events.
  std::function<void()> betweenLines;
  // The user or a signal asked to stop (checked once per line).
  std::function<bool()> stopRequested;
  // A line went to the file (cp1252).
  std::function<void(const std::string&)> lineWritten;
  // The parsed text of an error reply (cp1252, three spaces first).
  std::function<void(const std::string&)> errorReply;
};

struct CaptureOutcome {
  Ending ending = Ending::Whole;
  std::size_t lines = 0;    // lines the capture wrote (a file's own lead line not counted)
  bool fileKept = false;    // a file holds them
  std::string filePath;     // where (the sink's Path() at the end)
  std::string detail;       // UTF-8: the printer's words, the link's or the system's reason
  bool errorLines = false;  // error replies were written as lines

  const EndingRule& Rule() const { return RuleOf(ending); }
  int ExitStatus() const { return Rule().exitStatus; }
  // The ending's message with the detail and where the lines went.
  std::string Report() const { return EndingReport(ending, detail, filePath, fileKept, lines); }
};

// Bytes from outside shown safely in a message: in quotes, at most `most`
// of them, control bytes and bytes past ASCII as \xNN.
std::string Visible(const std::string& raw, std::size_t most = 32);

// A reply that is no frame at all: no "." or no "}" in it, or a command
// (ESC first): the line gave back what was sent to it.
bool IsUnframed(const std::string& reply);

CaptureOutcome CaptureReading(const std::string& startCommand, ReadingLink& link, LineSink& sink,
                              const CaptureOptions& options = {}, const CaptureHooks& hooks = {});

}  // namespace ecf::capture
