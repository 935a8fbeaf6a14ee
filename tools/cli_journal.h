// The journal of `ecfctl send` and `ecfctl capture` (--journal FILE): the
// same entries as provex's journal, appended to FILE as each exchange or
// reading ends.
#pragma once
#include <string>
#include <vector>

#include "capture/reading_capture.h"
#include "protocol/exchange.h"
#include "tools/link_cli.h"

namespace ecf {

extern const char kJournalUsage[];

// Takes --journal FILE (or --journal=FILE) out of args; "" or an error.
std::string TakeJournalOption(std::vector<std::string>& args, std::string& path);

// Each appends one entry to the journal at `path` (nothing when it is "")
// and returns "" or why it could not.
std::string JournalSend(const std::string& path, CliLink& link, const std::string& command, const SendResult& sent,
                        long long ms);
// readingType 13, 15 or 16; start and end as the start command carries
// them; `whole` false with `ending` when the reading stopped early.
std::string JournalCapture(const std::string& path, CliLink& link, int readingType, const std::string& start,
                           const std::string& end, const std::string& file, long lines, bool whole,
                           const std::string& ending, long long ms);

// The same from the capture engine's outcome.
std::string JournalCapture(const std::string& path, CliLink& link, int readingType, const std::string& start,
                           const std::string& end, const capture::CaptureOutcome& outcome, long long ms);

}  // namespace ecf
