// What a reply off the serial line means to the link libraries' callers.
#pragma once
#include "platform/serial/serial_line.h"
#include "protocol/link_binding.h"

namespace ecf::serial {

// The status the link libraries report for `reply`; `lineOpen` tells a
// device that went away from a plain failure.
LinkReplyStatus ToLinkReplyStatus(const LineReply& reply, bool lineOpen);

}  // namespace ecf::serial
