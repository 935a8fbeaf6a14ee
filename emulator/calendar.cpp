/*
 * Converts between whole seconds of local wall time counted from 1 January 1970, calendar fields,
 * and the DDMMYY, DDMMYYYY and HHMMSS wire texts. Day counts shift the year to start in March, so
 * a leap day always ends its shifted year. Each parser checks length, digits and calendar validity
 * before converting, and each formatter prints two digits per field.
 */
#include "protocol/digits.h"
#include "emulator/calendar.h"

#include "commands/clock.h"

#include <chrono>
#include <ctime>

namespace ecf::emu {

namespace {

int Two(const std::string& text, size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

std::string Pad2(int value) {
  std::string out = std::to_string(value % 100);
  return out.size() < 2 ? "0" + out : out;
}

}  // namespace

// Days from 1970-01-01 in the proleptic Gregorian calendar.
long long DaysFromCivil(int year, int month, int day) {
  // January and February count as months 10 and 11 of the previous shifted year: March gives mp 0,
  // February mp 11.
  const long long y = month <= 2 ? year - 1 : year;
  // C++ division truncates toward zero, so negative years subtract 399 first to get the floor.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long mp = (month + 9) % 12;
  // (153*mp+2)/5 gives the days before each shifted month: 0 for March, 31 for April, 61 for May.
  const long long doy = (153 * mp + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 days make 400 years. 719468 is what the formula gives for 1 January 1970, so that date
  // maps to 0: y 1969, era 4, doe 135080, and 4*146097 + 135080 = 719468.
  return era * 146097 + doe - 719468;
}

Civil CivilFromSeconds(long long seconds) {
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // -1 second gives days 0 and rest -1, corrected to day -1 at 86399 seconds, which is 23:59:59 on
  // 31 December 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  Civil c;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest % 3600 / 60);
  c.second = static_cast<int>(rest % 60);
  return c;
}

long long SecondsFromCivil(const Civil& c) {
  return DaysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
}

bool DateExists(int year, int month, int day) { return ecf::DateExists(year, month, day); }

long long HostLocalSeconds() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  Civil c;
  c.year = local.tm_year + 1900;
  c.month = local.tm_mon + 1;
  c.day = local.tm_mday;
  c.hour = local.tm_hour;
  c.minute = local.tm_min;
  // A leap second's tm_sec of 60 is clamped to 59.
  c.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return SecondsFromCivil(c);
}

// 69 gives 2069, 70 gives 1970.
int FullYear(int twoDigits) { return twoDigits >= 70 ? 1900 + twoDigits : 2000 + twoDigits; }

std::optional<long long> DaysFromDdmmyy(const std::string& text) {
  if (text.size() != 6 || !IsDigits(text)) return std::nullopt;
  const int day = Two(text, 0), month = Two(text, 2), year = FullYear(Two(text, 4));
  if (!DateExists(year, month, day)) return std::nullopt;
  return DaysFromCivil(year, month, day);
}

std::optional<long long> DaysFromDdmmyyyy(const std::string& text) {
  if (text.size() != 8 || !IsDigits(text)) return std::nullopt;
  // "14122023" gives 20*100 + 23 = 2023.
  const int day = Two(text, 0), month = Two(text, 2), year = Two(text, 4) * 100 + Two(text, 6);
  if (!DateExists(year, month, day)) return std::nullopt;
  return DaysFromCivil(year, month, day);
}

std::optional<int> SecondsFromHhmmss(const std::string& text) {
  if (text.size() != 6 || !IsDigits(text)) return std::nullopt;
  const int h = Two(text, 0), m = Two(text, 2), s = Two(text, 4);
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  return h * 3600 + m * 60 + s;
}

std::string Ddmmyy(long long days) {
  const Civil c = CivilFromSeconds(days * 86400);
  return Pad2(c.day) + Pad2(c.month) + Pad2(c.year % 100);
}

std::string SlashedDate(const std::string& ddmmyy) {
  if (ddmmyy.size() != 6) return ddmmyy;
  return ddmmyy.substr(0, 2) + "/" + ddmmyy.substr(2, 2) + "/" + ddmmyy.substr(4, 2);
}

std::string ColonTime(const std::string& hhmmss) {
  if (hhmmss.size() != 6) return hhmmss;
  return hhmmss.substr(0, 2) + ":" + hhmmss.substr(2, 2) + ":" + hhmmss.substr(4, 2);
}

}  // namespace ecf::emu
