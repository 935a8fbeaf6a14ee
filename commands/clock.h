// "Today" and "now" for presets and file names, from one clock that tests set.
#pragma once
#include <optional>
#include <string>

namespace ecf {

struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// The machine's local time, unless a fixed time was set.
class SettableClock : public Clock {
 public:
  DateTime Now() const override;
  void Set(const DateTime& fixed) { fixed_ = fixed; }
  void Release() { fixed_.reset(); }

 private:
  std::optional<DateTime> fixed_;
};

// The program-wide clock.
SettableClock& AppClock();

// Fixes the clock's date, its time of day or both (what is not given runs
// on from what the clock shows now): the --today and --now of the command
// lines and the clock lines of scripts.
void FixClock(SettableClock& clock, const std::optional<DateTime>& date, const std::optional<DateTime>& time);

std::string ShortDate(const DateTime& t);    // DD/MM/YYYY
std::string ShortDateYY(const DateTime& t);  // DD/MM/YY
std::string TimeText(const DateTime& t);     // HH:MM:SS

// The one calendar of the system (the bench's and the capture's date checks,
// the emulated printer's clock): true when the day exists in the Gregorian
// calendar.
bool DateExists(int year, int month, int day);

// Parses "DD/MM/YYYY" or "DD/MM/YY" (days and months of one or two digits
// are taken too); every position must be filled and the date must exist.
std::optional<DateTime> ParseDate(const std::string& text);
// Parses "HH:MM:SS" (or "HH:MM"); every position filled, a real time of day.
std::optional<DateTime> ParseTime(const std::string& text);

}  // namespace ecf
