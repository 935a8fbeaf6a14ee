// One reading of the printer in capture form, as every program asks for it:
// which reading, and its range as the start command carries it. The bench,
// the capture tool, `ecfctl capture`, the scripts' capture step and the
// journal all read a request through the one parse here and write it back
// from here, so that a range one of them takes is a range all of them take.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ecf::capture {

enum class ReadingKind {
  LeituraX = 13,      // no range
  ByReductions = 15,  // reductions: four digits each
  ByDates = 16,       // dates: DDMMYY each, days that exist
};

struct ReadingRequest {
  ReadingKind kind = ReadingKind::LeituraX;
  std::string start, end;  // as the command carries them; "" for the Leitura X

  int Number() const { return static_cast<int>(kind); }
  // The start command in capture form: ESC ".13#}", ESC ".15" S E "#}" or
  // ESC ".16" S E "#}".
  std::string Command() const;
  // "13", "15 0001 0010", "16 011226 311226": the words of a script's capture step.
  std::string Words() const;
  bool operator==(const ReadingRequest& other) const {
    return kind == other.kind && start == other.start && end == other.end;
  }
};

// The reading of a command number ("13", "15", "16"), or none.
std::optional<ReadingKind> ReadingKindOf(std::string_view number);

// Takes a range as a person writes it: a reduction of one to four digits
// (padded to four), a date as DDMMYY, DD/MM/YY or DD/MM/YYYY (day and month
// may have one digit) of a day that exists. "" with `out` set, or one
// Portuguese message naming the end at fault and what it got.
std::string ParseReadingRequest(ReadingKind kind, std::string_view start, std::string_view end, ReadingRequest& out);

// The request a start command in capture form carries; none for any other
// command, or a range that is not the carried form.
std::optional<ReadingRequest> ReadingOfCommand(std::string_view command);

}  // namespace ecf::capture
