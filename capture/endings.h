// Every way a reading capture can end, with the one exit status, the one
// Portuguese message and the one rule for the file that go with it. The
// bench, the capture tool and ecfctl all end their captures through this
// table, so that the same event never ends differently in two places.
#pragma once
#include <cstddef>
#include <string>

namespace ecf::capture {

enum class Ending {
  Whole,              // the printer ended the reading ("]")
  PrinterError,       // the printer answered an error reply
  CutReply,           // a reply longer than the printer's 255 characters
  UnframedReply,      // a reply that is no frame at all (no "." or no "}")
  UnterminatedReply,  // bytes came but no "}" within the time-out
  NoAnswer,           // the start of the reading got no answer at all
  StoppedAnswering,   // the printer fell silent in mid-reading
  LineGone,           // the device went away or the line failed
  Stopped,            // the user (Cancela, Esc, Ctrl-C) or a signal stopped it
  FileError,          // the file could not be prepared, written or put in place
  TooManyLines,       // the reading passed the line limit (a printer that never ends)
  // Endings of the programs around a capture, in the same table so that
  // their exit statuses cannot clash with the capture's.
  PortNotOpened,        // the port could not be opened: nothing sent
  BadRequest,           // the command line or the range was refused: nothing sent
  ClosedBeforeReading,  // the window was closed before any reading (the last)
};

// Exit statuses of tavo and `ecfctl capture`.
enum ExitStatus {
  kExitWhole = 0,
  kExitPort = 1,     // the port could not be opened, or the line went away
  kExitUsage = 2,    // the command line or the range was refused
  kExitPrinter = 3,  // the printer refused, or answered what is no whole reply
  kExitFile = 4,     // the file could not be written
  kExitStopped = 5,  // stopped in mid-reading: by the user, a signal or a silent printer
  kExitClosed = 6,   // the window was closed before a reading
};

struct EndingRule {
  Ending ending;
  int exitStatus;
  const char* message;  // UTF-8, for the user
  bool interrupts;      // the printer may be in mid-reading: ESC ".41N}" goes out
};

const EndingRule& RuleOf(Ending ending);

// One line for standard error or a status bar at the end of a capture: the
// ending's message, then where the lines went ("O arquivo X tem N linhas.")
// or that no file was written. `detail` (the printer's words, the system's
// reason), when not empty, follows the message after ": ".
std::string EndingReport(Ending ending, const std::string& detail, const std::string& filePath, bool fileKept,
                         std::size_t lines);

// Where the lines went: "O arquivo X tem N linhas.", "Nenhum arquivo foi
// gravado." when a capture wrote none, or "" for endings before a capture.
std::string WhereTheLinesAre(Ending ending, const std::string& filePath, bool fileKept, std::size_t lines);
// The detail under an ending's message in a message box: the detail (with
// its full stop) and where the lines went.
std::string EndingDetail(Ending ending, const std::string& detail, const std::string& filePath, bool fileKept,
                         std::size_t lines);

// "N linha" / "N linhas".
std::string LinesText(std::size_t lines);

}  // namespace ecf::capture
