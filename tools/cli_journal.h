// The journal of `ecfctl send` and `ecfctl capture` (--journal FILE): the
// same entries as provex's journal, appended to the link's journal file as
// each exchange or reading ends.
#pragma once
#include <string>

#include "capture/reading_capture.h"
#include "capture/reading_request.h"
#include "protocol/exchange.h"
#include "tools/link_cli.h"

namespace ecf {

// Each appends one entry to the link's journal (nothing when it has none)
// and returns "" or why it could not.
std::string JournalSend(CliLink& link, const std::string& command, const SendResult& sent, long long ms);
// One reading: the request, and the engine's outcome (file, lines, ending).
std::string JournalCapture(CliLink& link, const capture::ReadingRequest& reading,
                           const capture::CaptureOutcome& outcome, long long ms);

}  // namespace ecf
