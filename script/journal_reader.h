// The journal read back entry by entry, for a person to look through (the
// bench's session window): each exchange with its time, port, device,
// handshake, the command as sent, the reply as it came and how, and the
// milliseconds; each capture with its request, file, lines and ending. It
// reads what JournalFormatter writes, the escapes undone; lines it does not
// know are passed over, so an edited or torn file still reads.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "script/journal_entry.h"

namespace ecf::script {

struct JournalRow {
  enum class Kind { Exchange, Capture };
  Kind kind = Kind::Exchange;
  std::string when;  // "2026-12-17 09:05:07.042"
  JournalLink link;
  long long ms = 0;
  // Exchange.
  std::string command;    // the bytes sent (cp1252)
  ExchangeResult result;  // outcome, reply bytes, the link's words (UTF-8)
  // Capture.
  std::string reading;  // "15 0001 0040": the capture step's words
  std::string file;     // where the lines went (UTF-8)
  long lines = 0;
  bool whole = true;
  std::string ending;  // when not whole (UTF-8)
};

// Every entry of a journal's text, in order; at most `most` of them, the
// last ones (0: all).
std::vector<JournalRow> ReadJournal(std::string_view text, std::size_t most = 0);

// The row as its entry: what JournalFormatter::Exchange or Capture takes.
JournalExchange ExchangeOf(const JournalRow& row);
JournalCapture CaptureOf(const JournalRow& row);

}  // namespace ecf::script
