// How the monitor tells what it saw: lines a person reads (an exchange's
// command with its fields, then its reply, then an "AVISO:" line a
// warning), one JSON object an exchange or warning for other tools, and
// the summary at the end. Text from outside (the bytes, the fields' values,
// the printer's words) is escaped: it can neither end a line nor drive the
// terminal. Pure text work.
#pragma once
#include <string>

#include "monitor/session.h"

namespace ecf::monitor {

// "10:20:30.123", local time.
std::string ClockTime(long long wallMs);
// "2026-12-17 10:20:30.123", local time.
std::string DateTimeText(long long wallMs);
// "2,4 ms": tenths of a millisecond, a decimal comma.
std::string Milliseconds(long long us);

// The command as its first line shows it, without the time: "17 Abrir cupom
// fiscal  EdCGC17=...", or the bytes themselves when they fit no layout.
std::string CommandText(const Exchange& exchange);

// The lines of one exchange and of its warnings, each ending in "\n".
void AppendExchangeLines(const Exchange& exchange, std::string& out);
void AppendWarningLine(const Warning& warning, std::string& out);

// One JSON object and "\n".
void AppendExchangeJson(const Exchange& exchange, std::string& out);
void AppendWarningJson(const Warning& warning, std::string& out);

struct Summary {
  long exchanges = 0;
  long warnings = 0;
  unsigned long long toPrinter = 0;      // bytes from the application to the printer
  unsigned long long toApplication = 0;  // bytes from the printer to the application
  std::string ending;                    // how the session ended (Portuguese)
};

std::string SummaryLine(const Summary& summary);
std::string SummaryJson(const Summary& summary);

// A JSON string of UTF-8 text, quotes included.
void AppendJsonString(std::string_view utf8, std::string& out);

}  // namespace ecf::monitor
