// The emulated ECF: a pure state machine, one command text in, one reply
// text out (or none, for the fault modes that stay silent). No threads, no
// I/O: the fronts (fronts.h) carry the bytes.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ecf::emu {

// Misbehaviour on purpose, for tests. The printer still does what each
// command asks; the fault spoils or withholds what goes back.
struct Faults {
  bool silent = false;    // never answers
  bool garbage = false;   // answers bytes that are no reply frame (with a "}")
  bool noBrace = false;   // answers a reply frame without its "}"
  bool overlong = false;  // answers a 300-character reply
  int errorAtLine = 0;    // the Nth line of a reading (1-based) is an error reply
  int dropAtLine = 0;     // from the Nth line of a reading on, no answer at all
};

// The fault modes, one row each: a flag or a line number N (written
// "name=N", N from 1), and what it does (Portuguese, for help texts).
struct FaultMode {
  const char* name;
  bool Faults::*flag;  // or
  int Faults::*line;
  const char* meaning;
};
const std::vector<FaultMode>& FaultModes();
// "silent, garbage, no-brace, overlong, error-at=N, drop-at=N".
std::string FaultModeNames();

// Sets the fault a mode names; false for anything that is none.
bool ParseFault(const std::string& text, Faults& faults);
// The one message for a mode that is none (Portuguese, naming the modes).
std::string FaultProblem(const std::string& text);

// The history of commands received is bounded in entries and in bytes: past
// either bound the oldest commands are let go, down to half of both, so that
// a printer left running for days keeps its memory flat.
constexpr std::size_t kReceivedKeptCommands = 65536;
constexpr std::size_t kReceivedKeptBytes = 1 << 20;

// Length of the reply the overlong fault gives.
constexpr std::size_t kOverlongReplyChars = 300;

struct FiscalRecord {  // one Z reduction in the fiscal memory
  int number = 0;      // reduction counter, 1-based
  std::string date;    // DDMMYY
  long long grossCents = 0;
  long long cancelCents = 0;
  long long discountCents = 0;
  long long surchargeCents = 0;
  int coupons = 0;                // fiscal coupons of the day
  int lastCoo = 0;                // operation counter at the reduction
  long long grandTotalCents = 0;  // grand total (GT) after the reduction

  long long NetCents() const { return grossCents - cancelCents - discountCents + surchargeCents; }
};

// The fiscal memory holds at most this many reductions (the reduction
// fields of command 15 have four digits).
constexpr int kMaxReductions = 9999;
// Reductions a new printer holds unless told otherwise: enough for a
// reading of reductions 0001 to 0100 and then some.
constexpr int kDefaultReductions = 120;
constexpr int kMaxLinesPerRecord = 1000;

struct PrinterOptions {
  // Reductions already in the fiscal memory, one per day up to yesterday
  // (0 to kMaxReductions).
  int reductions = kDefaultReductions;
  // Lines each reduction gives in a fiscal-memory reading (1 to
  // kMaxLinesPerRecord). A reading of N reductions in capture form has
  // FiscalReadingLines(N, linesPerRecord) lines, then the "]" reply.
  int linesPerRecord = 1;
  // A cheque or loose sheet sits in the mechanism (commands 20, 24, 26,
  // 49, 51 refuse with "Sem documento" when it does not).
  bool documentInPlace = true;
};

// Lines of a fiscal-memory reading of `records` reductions (the first line
// is the reply to the start command): a title, the range, the records, the
// period's total.
constexpr long FiscalReadingLines(long records, int linesPerRecord) { return 2 + records * linesPerRecord + 1; }

class EmulatedPrinter {
 public:
  EmulatedPrinter();
  explicit EmulatedPrinter(const Faults& faults);
  explicit EmulatedPrinter(const PrinterOptions& options, const Faults& faults = {});
  ~EmulatedPrinter();
  EmulatedPrinter(const EmulatedPrinter& other);  // a copy with its own state
  EmulatedPrinter& operator=(const EmulatedPrinter& other);
  EmulatedPrinter(EmulatedPrinter&&) noexcept;
  EmulatedPrinter& operator=(EmulatedPrinter&&) noexcept;

  // One command (cp1252, ESC "." NN ... "}") in, the reply out; nullopt when
  // the printer says nothing.
  std::optional<std::string> Handle(const std::string& command);

  void SetFaults(const Faults& faults) { faults_ = faults; }
  const Faults& GetFaults() const { return faults_; }
  const PrinterOptions& Options() const;

  // Date and time of the printer's clock as DDMMYY and HHMMSS (set by 35;
  // starts from the host's clock).
  std::string Today() const;
  std::string Now() const;

  // Inspection for tests.
  bool CouponOpen() const;
  bool ReadingRunning() const;
  const std::vector<FiscalRecord>& FiscalMemory() const;
  // The most recent commands received, oldest first (bounded: see
  // kReceivedKeptCommands and kReceivedKeptBytes; the newest is always kept).
  const std::vector<std::string>& Received() const { return received_; }

  struct State;  // defined in emulator/printer_state.h

 private:
  std::optional<std::string> Answer(const std::string& command);
  std::optional<std::string> NextLine();
  std::string Spoil(std::string reply) const;

  Faults faults_;
  void Remember(const std::string& command);

  std::vector<std::string> received_;
  std::size_t receivedBytes_ = 0;  // characters of the commands in received_
  std::unique_ptr<State> state_;
};

}  // namespace ecf::emu
