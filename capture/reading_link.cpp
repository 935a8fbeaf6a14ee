#include "capture/reading_link.h"

#include <algorithm>
#include <cstring>

namespace ecf::capture {
namespace {

// A link that cannot tell how the reply came: judge by the reply itself.
LinkReplyStatus Known(LinkReplyStatus status, const std::string& text) {
  if (status != LinkReplyStatus::Unknown) return status;
  return text.empty() ? LinkReplyStatus::Silent : LinkReplyStatus::Complete;
}

}  // namespace

LinkReply SerialReadingLink::Exchange(const std::string& command) {
  LinkReply reply;
  const SendResult& sent = exchange_.Send(command);
  if (!sent.sent) {
    reply.status = LinkReplyStatus::Failed;
    reply.reason = sent.refusal;
    return reply;
  }
  reply.text = sent.reply;
  reply.status = Known(exchange_.Link().LastReplyStatus(), reply.text);
  if (reply.status != LinkReplyStatus::Complete) reply.reason = exchange_.Link().LastError();
  return reply;
}

void PrinterReadingLink::Send(const std::string& command) {
  // Every command a capture builds fits; the copy is bounded all the same.
  const std::size_t n = std::min(command.size(), kCommandBufferChars);
  std::memcpy(commandBuffer_.data(), command.data(), n);
  commandBuffer_[n] = '\0';
  link_.SendCommand(commandBuffer_.data());
}

LinkReply PrinterReadingLink::Exchange(const std::string& command) {
  Send(command);
  replyBuffer_[0] = '\0';
  link_.ReceiveReply(replyBuffer_.data(), static_cast<std::int32_t>(kReplyMaxChars));
  replyBuffer_.back() = '\0';  // whatever the link did, the text ends inside the buffer
  LinkReply reply;
  reply.text.assign(replyBuffer_.data(), strnlen(replyBuffer_.data(), replyBuffer_.size()));
  reply.status = Known(link_.LastReplyStatus(), reply.text);
  if (reply.status != LinkReplyStatus::Complete) reply.reason = link_.LastError();
  return reply;
}

}  // namespace ecf::capture
