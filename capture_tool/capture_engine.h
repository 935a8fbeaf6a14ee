// The capture tool's reading of the fiscal memory, without any window:
// opens the link, sends the start command in capture form, asks for line
// after line until the printer ends the reading, saves the log to the drive
// and adds the closing lines. The window drives it through the hooks.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "protocol/frames.h"
#include "protocol/link_binding.h"

namespace tavo {

enum class ReadingType { ByReductions = 2, ByDates = 3 };

struct CaptureRequest {
  int port = 1;
  int timeoutSeconds = 5;  // handed to the link; a reply later than this counts as none
  ReadingType type = ReadingType::ByReductions;
  std::string start;  // cp1252; reductions are padded to four digits, dates go as given
  std::string end;
  std::string driveDir;  // where LEITURA.MFR / LEITURA.MFD go ("" = current directory)
};

enum class CaptureEnd {
  RangeTooLong,      // the command would not fit the buffer: nothing opened, nothing sent
  PortNotOpened,     // OpenLink failed
  StartRefused,      // the start command was answered with an error; no file
  NoAnswer,          // the start command got no answer within the time-out; no file
  Completed,         // the printer ended the reading (also after the user's Esc)
  StoppedAnswering,  // no whole reply in mid-reading (silence, a cut reply, a lost
                     // device); the lines so far were saved
  TooManyLines,      // the reading passed kMaxReadingLines; the lines so far were saved
};

struct CaptureResult {
  CaptureEnd end = CaptureEnd::PortNotOpened;
  bool interruptRequested = false;  // the user asked to stop (Esc)
  bool fileWritten = false;
  std::string filePath;               // as shown in the closing line ("" before a save was tried)
  std::vector<std::string> log;       // every line of the log, cp1252, from the leading empty one
  std::vector<std::string> messages;  // every message shown, in order (UTF-8)
  std::string linkError;              // the link's reason when the port or a reply failed
};

struct CaptureHooks {
  // Lets the window handle its pending events; called once per line.
  std::function<void()> processEvents;
  // A line was added to the log (cp1252).
  std::function<void(const std::string&)> lineAdded;
  // A message for the user (UTF-8) and, when the link gave one, its reason
  // (port not opened, no reply); returns when the user has seen it.
  std::function<void(const std::string& text, const std::string& detail)> showMessage;
};

// Bounds of the loop besides the printer's own end of reading.
inline constexpr std::size_t kMaxReadingLines = 200000;
// Interrupts sent after the user's Esc before the tool stops waiting for the
// printer to confirm the end of the reading.
inline constexpr int kMaxInterrupts = 3;

// File name on the drive by reading type.
const char* CaptureFileName(ReadingType type);
// The start command: reductions padded to four digits, dates as given.
std::string StartCommand(ReadingType type, const std::string& start, const std::string& end);
// The path the closing line shows: the drive directory made absolute, with the file name.
std::string CaptureFilePath(const std::string& driveDir, ReadingType type);

class CaptureEngine {
 public:
  CaptureEngine(ecf::PrinterLinkBinding& link, CaptureHooks hooks);

  // The whole capture; blocks until it has ended, letting events through
  // once per line. Every message has gone through showMessage on return.
  CaptureResult Run(const CaptureRequest& request);

  // Esc in the log: every further request becomes the interrupt.
  void RequestInterrupt() { interruptRequested_ = true; }
  bool InterruptRequested() const { return interruptRequested_; }
  bool Running() const { return running_; }

 private:
  struct Reply {
    bool answered = false;  // false: nothing came within the time-out
    ecf::ParsedReply parsed;
  };
  Reply Exchange(const std::string& command);
  void SendOnly(const std::string& command);
  void AddLine(const std::string& line);
  void Message(const std::string& text, const std::string& detail = {});
  void SaveAndClose(const CaptureRequest& request);

  ecf::PrinterLinkBinding& link_;
  CaptureHooks hooks_;
  CaptureResult result_;
  bool interruptRequested_ = false;
  bool running_ = false;
  // Both buffers: 512 characters and the terminator; the link is told a
  // reply capacity of 255.
  std::array<char, ecf::kCommandBufferChars + 1> commandBuffer_{};
  std::array<char, ecf::kCommandBufferChars + 1> replyBuffer_{};
};

// Exit status of the program after a capture (see --help).
enum ExitCode {
  kExitWritten = 0,          // the file was written with the whole reading
  kExitPortError = 1,        // the port could not be opened
  kExitUsage = 2,            // the command line was refused
  kExitPrinterError = 3,     // the printer refused or ignored the start command; no file
  kExitDriveError = 4,       // the file could not be written
  kExitIncomplete = 5,       // the printer stopped in mid-reading; the lines so far were written
  kExitClosed = 6,           // the window was closed (or cancelled) before any reading
};
int ExitCodeFor(const CaptureResult& result);

}  // namespace tavo
