// The journal of `ecfctl send` and `ecfctl capture` (--journal FILE): the
// same entries as provex's journal, appended to FILE as each exchange or
// reading ends.
#pragma once
#include <string>
#include <vector>

#include "capture/reading_capture.h"
#include "capture/reading_request.h"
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
// One reading: the request, and the engine's outcome (file, lines, ending).
std::string JournalCapture(const std::string& path, CliLink& link, const capture::ReadingRequest& reading,
                           const capture::CaptureOutcome& outcome, long long ms);

}  // namespace ecf
