/*
 * Maps a line reply to the link status: a complete reply that dropped characters is overlong, and
 * silence, no terminator or failure on a closed line is gone.
 */
#include "platform/serial/link_status.h"

namespace ecf::serial {

LinkReplyStatus ToLinkReplyStatus(const LineReply& reply, bool lineOpen) {
  switch (reply.status) {
    case ReplyStatus::Complete: return reply.droppedChars > 0 ? LinkReplyStatus::Overlong : LinkReplyStatus::Complete;
    case ReplyStatus::Silent: return lineOpen ? LinkReplyStatus::Silent : LinkReplyStatus::Gone;
    case ReplyStatus::Unterminated: return lineOpen ? LinkReplyStatus::Unterminated : LinkReplyStatus::Gone;
    case ReplyStatus::Failed: return lineOpen ? LinkReplyStatus::Failed : LinkReplyStatus::Gone;
  }
  // Reached only for a status outside the four cases; it is reported as a failure.
  return LinkReplyStatus::Failed;
}

}  // namespace ecf::serial
