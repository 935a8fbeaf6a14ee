// Dates and times of the printer's clock: whole seconds of local wall time
// counted from 1 January 1970, and the DDMMYY / HHMMSS texts of the wire.
#pragma once
#include <optional>
#include <string>

namespace ecf::emu {

struct Civil {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

long long DaysFromCivil(int year, int month, int day);
Civil CivilFromSeconds(long long seconds);
long long SecondsFromCivil(const Civil& c);
// The system's one calendar (commands/clock.h), for the printer's dates.
bool DateExists(int year, int month, int day);

// The host's local wall time now, in seconds.
long long HostLocalSeconds();

// Two-digit years: 70 to 99 are 19YY, 00 to 69 are 20YY.
int FullYear(int twoDigits);

// "DDMMYY" to days since 1970; nullopt when not six digits or no such date.
std::optional<long long> DaysFromDdmmyy(const std::string& text);
// "DDMMYYYY" to days since 1970.
std::optional<long long> DaysFromDdmmyyyy(const std::string& text);
// "HHMMSS" to seconds of the day.
std::optional<int> SecondsFromHhmmss(const std::string& text);

std::string Ddmmyy(long long days);                  // "141226"
std::string SlashedDate(const std::string& ddmmyy);  // "14/12/26"
std::string ColonTime(const std::string& hhmmss);    // "10:22:33"

}  // namespace ecf::emu
