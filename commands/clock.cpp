/*
 * Keeps the program's one clock and turns dates and times into text and back. SettableClock::Now
 * returns the fixed DateTime once Set has been called, and the machine's local time otherwise.
 * FixClock lays a given date, time or both over the current reading and freezes the clock there.
 * ParseDate and ParseTime both split their text with DigitParts and then check ranges, and
 * ParseDate leaves day validity to DateExists.
 */
#include "commands/clock.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace ecf {
namespace {

// The value is cut to its last two digits before formatting, so 7 gives "07" and 2024 gives "24".
// This is how ShortDateYY gets its two-digit year.
std::string Two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

// Splits on sep; each part must be a non-empty run of digits.
bool DigitParts(const std::string& text, char sep, std::vector<std::string>& parts) {
  parts.clear();
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      cur += c;
    } else {
      return false;  // blanks and stray characters make the text unreadable
    }
  }
  // The last part is pushed after the loop. A trailing separator, as in "12/05/", therefore leaves
  // an empty part and is refused, and a text with no separator gives one part.
  parts.push_back(cur);
  for (const auto& p : parts)
    if (p.empty()) return false;
  return true;
}

}  // namespace

bool DateExists(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: 2000 is leap and 1900 is not, so (2000, 2, 29) exists and (1900, 2, 29)
  // does not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

DateTime SettableClock::Now() const {
  // A fixed time wins, and it does not advance between calls until Release.
  if (fixed_) return *fixed_;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two adjustments.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

SettableClock& AppClock() {
  static SettableClock clock;
  return clock;
}

std::string ShortDate(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.day, t.month, t.year);
  return buf;
}

std::string ShortDateYY(const DateTime& t) { return Two(t.day) + "/" + Two(t.month) + "/" + Two(t.year); }

std::string TimeText(const DateTime& t) { return Two(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second); }

void FixClock(SettableClock& clock, const std::optional<DateTime>& date, const std::optional<DateTime>& time) {
  if (!date && !time) return;
  // The parts not given come from Now. If the clock was already fixed, they come from the fixed
  // value, not the machine's time.
  DateTime when = clock.Now();
  if (date) when.year = date->year, when.month = date->month, when.day = date->day;
  if (time) when.hour = time->hour, when.minute = time->minute, when.second = time->second;
  clock.Set(when);
}

std::optional<DateTime> ParseDate(const std::string& text) {
  std::vector<std::string> parts;
  if (!DigitParts(text, '/', parts) || parts.size() != 3) return std::nullopt;
  if (parts[0].size() > 2 || parts[1].size() > 2) return std::nullopt;
  if (parts[2].size() != 2 && parts[2].size() != 4) return std::nullopt;
  DateTime d;
  d.day = std::stoi(parts[0]);
  d.month = std::stoi(parts[1]);
  d.year = std::stoi(parts[2]);
  // "05" becomes 2005 and "50" becomes 1950.
  if (parts[2].size() == 2) d.year += d.year < 50 ? 2000 : 1900;  // the usual two-digit window
  // A four-digit "0000" gives year 0 and is refused here.
  if (d.year < 1 || !DateExists(d.year, d.month, d.day)) return std::nullopt;
  return d;
}

std::optional<DateTime> ParseTime(const std::string& text) {
  std::vector<std::string> parts;
  if (!DigitParts(text, ':', parts) || parts.size() < 2 || parts.size() > 3) return std::nullopt;
  for (const auto& p : parts)
    if (p.size() > 2) return std::nullopt;
  DateTime t;
  t.hour = std::stoi(parts[0]);
  t.minute = std::stoi(parts[1]);
  // "9:5" is accepted as 09:05:00, because the seconds default to 0 and single digits are allowed.
  t.second = parts.size() == 3 ? std::stoi(parts[2]) : 0;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

}  // namespace ecf
