#include "platform/serial/reply_assembler.h"

#include <algorithm>
#include <cstring>

namespace ecf::serial {

std::size_t ReplyAssembler::Feed(std::string_view bytes) {
  if (complete_ || bytes.empty()) return 0;
  // One scan for the "}" and one bulk copy of what fits under the cap.
  const void* brace = std::memchr(bytes.data(), '}', bytes.size());
  const std::size_t taken =
      brace ? static_cast<std::size_t>(static_cast<const char*>(brace) - bytes.data()) + 1 : bytes.size();
  const std::size_t room = kReplyMaxChars > text_.size() ? kReplyMaxChars - text_.size() : 0;
  const std::size_t kept = std::min(taken, room);
  text_.append(bytes.data(), kept);
  dropped_ += taken - kept;
  complete_ = brace != nullptr;
  return taken;
}

void ReplyAssembler::Reset() {
  text_.clear();
  dropped_ = 0;
  complete_ = false;
}

}  // namespace ecf::serial
