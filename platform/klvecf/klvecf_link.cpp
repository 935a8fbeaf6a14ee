/*
 * Implements the capture tool's printer link over a serial line. OpenLink makes a line for the
 * device mapped to a port from 1 to 5 and opens it at the set speed. SendCommand writes one
 * NUL-terminated command under the DSR/DTR handshake, and ReceiveReply reads the answer into the
 * caller's buffer. commandOut_ ties the last two together: only a send that went out sets it, and
 * the receive that uses it clears it. So calls alternate send then receive, and a receive with no
 * command out returns an empty reply at once.
 */
#include "platform/klvecf/klvecf_link.h"

#include <algorithm>
#include <cstring>

#include "platform/serial/link_status.h"
#include "protocol/frames.h"

namespace ecf::klvecf {

KlvecfLink::KlvecfLink(serial::PortMap ports, int baud) : ports_(std::move(ports)), baud_(baud) {}

std::int32_t KlvecfLink::OpenLink(std::int32_t port, std::int32_t timeoutSeconds, std::int32_t, std::int32_t) {
  error_.clear();
  commandOut_ = false;
  if (!serial::PortMap::IsPort(port)) {
    error_ = "a porta " + std::to_string(port) + " não existe (as portas vão de 1 a 5)";
    return kNoSuchPort;
  }
  const std::string device = ports_.DeviceOf(port);
  line_ = serial::MakeLine(device);
  if (!line_->Open(device, baud_)) {
    error_ = "Com" + std::to_string(port) + ": " + line_->LastError();
    line_.reset();
    return kCannotOpen;
  }
  line_->SetTimeoutSeconds(std::max(0, timeoutSeconds));
  return 0;
}

void KlvecfLink::SendCommand(const char* commandBuffer) {
  error_.clear();
  replyStatus_ = LinkReplyStatus::Failed;
  commandOut_ = false;
  // strnlen looks at most one character past the limit, so an unterminated or oversized buffer is
  // refused without being read further.
  const std::size_t length = strnlen(commandBuffer, kCommandBufferChars + 1);
  if (length > kCommandBufferChars) {
    error_ = kCommandTooLongMessage;
    return;
  }
  if (!line_) {
    error_ = "nenhuma porta está aberta";
    return;
  }
  commandOut_ = line_->Send(std::string_view(commandBuffer, length), serial::LineHandshake::DsrDtr);
  if (!commandOut_) error_ = line_->LastError();
}

void KlvecfLink::ReceiveReply(char* buffer, std::int32_t capacity) {
  // A negative capacity counts as zero, so the copy below keeps no characters.
  if (capacity < 0) capacity = 0;
  buffer[0] = '\0';
  if (!commandOut_) {
    // Nothing went out, so nothing is to come: no wait for a reply. The
    // reason from SendCommand stays in LastError().
    if (error_.empty()) error_ = "nenhum comando foi enviado";
    // Failed while the port is still open, Gone when no line was made or it has closed, so the
    // caller can tell a lost device from a command that never left.
    replyStatus_ = line_ && line_->IsOpen() ? LinkReplyStatus::Failed : LinkReplyStatus::Gone;
    return;
  }
  commandOut_ = false;
  const serial::LineReply& reply = line_->Receive();
  replyStatus_ = serial::ToLinkReplyStatus(reply, line_->IsOpen());
  error_ = reply.status == serial::ReplyStatus::Complete ? "" : line_->LastError();
  // The copy is the smallest of the reply's length, kReplyMaxChars and capacity: a 40-character
  // reply with capacity 16 keeps its first 16 characters.
  const std::size_t kept = std::min({reply.text.size(), kReplyMaxChars, static_cast<std::size_t>(capacity)});
  std::memcpy(buffer, reply.text.data(), kept);
  buffer[kept] = '\0';
}

}  // namespace ecf::klvecf
