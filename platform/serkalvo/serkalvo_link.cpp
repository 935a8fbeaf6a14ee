/*
 * Binds port numbers to open serial lines. OpenPort looks the port up in the port map, reuses any
 * open line whose device identity matches, and records the port as the one that exchanges use.
 * ClosePort closes a line only when no other port still holds it. Exchange checks the command's
 * length, runs it on the last-opened port's line, and writes the reply as a length byte followed
 * by the text.
 */
#include "platform/serkalvo/serkalvo_link.h"

#include <cstring>

#include "platform/serial/link_status.h"
#include "protocol/frames.h"

namespace ecf::serkalvo {

SerkalvoLink::SerkalvoLink(serial::PortMap ports, int baud) : ports_(std::move(ports)), baud_(baud) {}
SerkalvoLink::~SerkalvoLink() = default;

bool SerkalvoLink::IsOpen(int port) const {
  const auto it = open_.find(port);
  return it != open_.end() && it->second->IsOpen();
}

bool SerkalvoLink::DeviceGone(int port) const { return open_.count(port) && !IsOpen(port); }

bool SerkalvoLink::OpenPort(int port, std::uint16_t timeoutSeconds) {
  error_.clear();
  if (!serial::PortMap::IsPort(port)) {
    error_ = "a porta " + std::to_string(port) + " não existe (as portas vão de 1 a 5)";
    return false;
  }
  // The old entry for this port goes first, so the loop below can only match a line that another
  // port still holds.
  ClosePort(port);
  const std::string device = ports_.DeviceOf(port);
  // Two ports on one device (by any of its names) share its one open line.
  const std::string identity = serial::DeviceIdentity(device);
  std::shared_ptr<serial::Line> line;
  for (const auto& [other, openLine] : open_)
    if (openLine->IsOpen() && serial::DeviceIdentity(openLine->Device()) == identity) line = openLine;
  if (!line) {
    line = serial::MakeLine(device);
    if (!line->Open(device, baud_)) {
      error_ = "Com" + std::to_string(port) + ": " + line->LastError();
      return false;
    }
  }
  line->SetTimeoutSeconds(timeoutSeconds);
  open_[port] = line;
  // Exchanges go to this port; once it is closed, they fail as if no port were open, even while
  // other ports remain open.
  lastOpened_ = port;
  return true;
}

void SerkalvoLink::ClosePort(int port) {
  error_.clear();
  const auto it = open_.find(port);
  if (it == open_.end()) return;
  std::shared_ptr<serial::Line> line = it->second;
  open_.erase(it);
  bool shared = false;
  // Another port number mapped to the same device keeps the line open.
  for (const auto& entry : open_) shared = shared || entry.second == line;
  if (!shared) line->Close();
}

void SerkalvoLink::ExchangeDsrDts(const char* command, unsigned char* replyArea) {
  Exchange(command, replyArea, serial::LineHandshake::DsrDtr);
}

void SerkalvoLink::ExchangeXonXoff(const char* command, unsigned char* replyArea) {
  Exchange(command, replyArea, serial::LineHandshake::XonXoff);
}

void SerkalvoLink::Exchange(const char* command, unsigned char* replyArea, serial::LineHandshake handshake) {
  error_.clear();
  replyStatus_ = LinkReplyStatus::Failed;
  // The length byte is zeroed first, so each early return leaves an empty reply.
  replyArea[0] = 0;
  const auto it = open_.find(lastOpened_);
  if (it == open_.end()) {
    error_ = "nenhuma porta está aberta";
    return;
  }
  // The command buffer holds 512 characters and the terminator; a text that
  // runs past it is refused rather than read beyond the buffer.
  const std::size_t length = strnlen(command, kCommandBufferChars + 1);
  if (length > kCommandBufferChars) {
    error_ = kCommandTooLongMessage;
    return;
  }
  const serial::LineReply& reply = it->second->Exchange(std::string_view(command, length), handshake);
  replyStatus_ = serial::ToLinkReplyStatus(reply, it->second->IsOpen());
  error_ = reply.status == serial::ReplyStatus::Complete ? "" : it->second->LastError();
  // The cap keeps the length within one byte; replyArea must hold that byte plus kReplyMaxChars
  // characters.
  const std::size_t kept = std::min(reply.text.size(), kReplyMaxChars);
  replyArea[0] = static_cast<unsigned char>(kept);
  std::memcpy(replyArea + 1, reply.text.data(), kept);
}

}  // namespace ecf::serkalvo
