// The two link bindings straight onto the printer, for tests without a port.
#include <algorithm>
#include <cstring>

#include "emulator/fronts.h"
#include "protocol/frames.h"

namespace ecf::emu {

namespace {

// The command as the link library reads it: up to the terminator, never
// beyond the 512 characters of the command buffer.
std::string CommandFromBuffer(const char* command) {
  if (!command) return {};
  const void* end = std::memchr(command, '\0', kCommandBufferChars + 1);
  const std::size_t size =
      end ? static_cast<std::size_t>(static_cast<const char*>(end) - command) : kCommandBufferChars;
  return std::string(command, std::min(size, kCommandBufferChars));
}

// The status a serial line would report for this reply.
LinkReplyStatus StatusOf(const std::optional<std::string>& reply, std::size_t room) {
  if (!reply) return LinkReplyStatus::Silent;
  return reply->size() > room ? LinkReplyStatus::Overlong : LinkReplyStatus::Complete;
}

void FillReplyArea(const std::optional<std::string>& reply, unsigned char* replyArea) {
  if (!replyArea) return;
  const std::size_t size = reply ? std::min(reply->size(), kReplyAreaBytes - 1) : 0;
  replyArea[0] = static_cast<unsigned char>(size);
  if (size > 0) std::memcpy(replyArea + 1, reply->data(), size);
}

}  // namespace

bool InProcessSerialLink::OpenPort(int port, std::uint16_t) { return port >= 1 && port <= 5; }

void InProcessSerialLink::Exchange(const char* command, unsigned char* replyArea) {
  const std::optional<std::string> reply = printer_.Handle(CommandFromBuffer(command));
  status_ = StatusOf(reply, kReplyAreaBytes - 1);
  FillReplyArea(reply, replyArea);
}

void InProcessSerialLink::ExchangeDsrDts(const char* command, unsigned char* replyArea) {
  Exchange(command, replyArea);
}

void InProcessSerialLink::ClosePort(int) {}

void InProcessSerialLink::ExchangeXonXoff(const char* command, unsigned char* replyArea) {
  Exchange(command, replyArea);
}

std::int32_t InProcessPrinterLink::OpenLink(std::int32_t port, std::int32_t, std::int32_t, std::int32_t) {
  return port >= 1 ? 0 : 1;
}

void InProcessPrinterLink::SendCommand(const char* commandBuffer) {
  pending_ = printer_.Handle(CommandFromBuffer(commandBuffer));
}

// The reply is handed over once; a second call without a command gives "".
void InProcessPrinterLink::ReceiveReply(char* buffer, std::int32_t capacity) {
  if (!buffer) return;
  const std::size_t room = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
  status_ = StatusOf(pending_, room);
  const std::size_t size = pending_ ? std::min(pending_->size(), room) : 0;
  if (size > 0) std::memcpy(buffer, pending_->data(), size);
  buffer[size] = '\0';
  pending_.reset();
}

}  // namespace ecf::emu
