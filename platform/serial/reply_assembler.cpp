#include "platform/serial/reply_assembler.h"

namespace ecf::serial {

std::size_t ReplyAssembler::Feed(std::string_view bytes) {
  std::size_t taken = 0;
  while (!complete_ && taken < bytes.size()) {
    const char c = bytes[taken++];
    if (text_.size() < kReplyMaxChars)
      text_.push_back(c);
    else
      ++dropped_;
    if (c == '}') complete_ = true;
  }
  return taken;
}

}  // namespace ecf::serial
