// The capture tool's reading of the fiscal memory, without any window: the
// range checked, the link opened, the reading captured through the shared
// capture (capture/reading_capture.h) into LEITURA.MFR or LEITURA.MFD on the
// drive, and the closing lines of the log. The window drives it through the
// hooks; the command line through the same engine.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "capture/endings.h"
#include "capture/reading_capture.h"
#include "capture/reading_request.h"
#include "protocol/link_binding.h"

namespace tavo {

// The capture tool reads the fiscal memory by reductions or by dates.
using ReadingType = ecf::capture::ReadingKind;

struct CaptureRequest {
  int port = 1;
  int timeoutSeconds = 5;  // handed to the link; a reply later than this counts as none
  ReadingType type = ReadingType::ByReductions;
  std::string start;  // cp1252, as typed; read as the shared reading request reads a range
  std::string end;
  std::string driveDir;  // where LEITURA.MFR / LEITURA.MFD go ("" = current directory)
};

using ecf::capture::Ending;

struct CaptureResult {
  Ending end = Ending::ClosedBeforeReading;
  std::size_t lines = 0;              // lines in the file, its leading empty line included
  bool fileKept = false;              // a file holds the lines (at filePath)
  std::string filePath;               // where they are: the target, or the new file kept beside it
  std::string detail;                 // UTF-8: the printer's words or the reason
  std::vector<std::string> messages;  // every message shown, in order (UTF-8)
  std::vector<std::string> notes;     // lines for the log and standard error besides the reading (UTF-8)
  std::string linkError;              // the link's reason when the port failed

  int ExitStatus() const { return ecf::capture::RuleOf(end).exitStatus; }
  // What happened and how many lines the file holds, for standard error.
  std::string Report() const;
};

struct CaptureHooks {
  // Lets the window handle its pending events; called once per line.
  std::function<void()> processEvents;
  // A line was added to the log (cp1252).
  std::function<void(const std::string&)> lineAdded;
  // A message for the user (UTF-8) and its detail; returns when seen.
  std::function<void(const std::string& text, const std::string& detail)> showMessage;
  // Something besides Esc asks to stop the reading (a signal), and its name.
  std::function<bool()> stopRequested;
  std::function<const char*()> stopSignalName;
};

// Exit status of tavo started as a window where no display can be opened
// (the others are the capture's, capture/endings.h).
inline constexpr int kExitNoDisplay = 7;

// Bound of the loop besides the printer's own end of reading.
using ecf::capture::kMaxReadingLines;
// Interrupts sent after the user's Esc before the tool stops waiting for the
// printer to confirm the end of the reading.
inline constexpr int kMaxInterrupts = 3;

// File name on the drive by reading type.
const char* CaptureFileName(ReadingType type);
// The start command of a range RangeProblem takes: reductions padded to
// four digits, dates as the command carries them (DDMMYY).
std::string StartCommand(ReadingType type, const std::string& start, const std::string& end);
// Why a range cannot be sent (UTF-8), or "": the shared reading request's
// check (capture/reading_request.h), behind the tool's own lead.
std::string RangeProblem(ReadingType type, const std::string& start, const std::string& end);

class CaptureEngine {
 public:
  CaptureEngine(ecf::PrinterLinkBinding& link, CaptureHooks hooks);

  // The whole capture; blocks until it has ended, letting events through
  // once per line. Every message has gone through showMessage on return.
  CaptureResult Run(const CaptureRequest& request);

  // Esc in the log: the reading is interrupted.
  void RequestInterrupt() { interruptRequested_ = true; }
  bool InterruptRequested() const { return interruptRequested_; }
  bool Running() const { return running_; }

 private:
  void AddLine(const std::string& line);
  void Note(const std::string& text);
  void Message(const std::string& text, const std::string& detail = {});

  ecf::PrinterLinkBinding& link_;
  CaptureHooks hooks_;
  CaptureResult result_;
  bool interruptRequested_ = false;
  bool running_ = false;
};

}  // namespace tavo
