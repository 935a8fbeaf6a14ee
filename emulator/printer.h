// The emulated ECF: a pure state machine, one command text in, one reply
// text out (or none, for the fault modes that stay silent).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ecf::emu {

// Misbehaviour on purpose, for tests.
struct Faults {
  bool silent = false;          // never answers
  bool garbage = false;         // answers bytes that are no reply frame (with a "}")
  bool noBrace = false;         // answers a reply frame without its "}"
  bool overlong = false;        // answers a 300-character reply
  int errorAtLine = 0;          // the Nth line of a reading (1-based) is an error reply
  int dropAtLine = 0;           // from the Nth line of a reading on, no answer at all
};

// Parses "silent", "garbage", "no-brace", "overlong", "error-at=N", "drop-at=N";
// returns false for anything else.
bool ParseFault(const std::string& text, Faults& faults);

struct FiscalRecord {  // one Z reduction in the fiscal memory
  int number = 0;      // reduction counter, 1-based
  std::string date;    // DDMMYY
  long long grossCents = 0;
};

class EmulatedPrinter {
 public:
  EmulatedPrinter();
  explicit EmulatedPrinter(const Faults& faults);

  // One command (cp1252, ESC "." NN ... "}") in, the reply out; nullopt when
  // the printer says nothing.
  std::optional<std::string> Handle(const std::string& command);

  void SetFaults(const Faults& faults) { faults_ = faults; }
  const Faults& GetFaults() const { return faults_; }

  // Date and time of the printer's clock as DDMMYY and HHMMSS (set by 35;
  // starts from the host's clock).
  std::string Today() const;

  // Inspection for tests.
  bool CouponOpen() const;
  bool ReadingRunning() const;
  const std::vector<FiscalRecord>& FiscalMemory() const;
  const std::vector<std::string>& Received() const { return received_; }

  struct State;  // defined in printer.cpp

 private:
  Faults faults_;
  std::vector<std::string> received_;
  std::shared_ptr<State> state_;
};

}  // namespace ecf::emu
