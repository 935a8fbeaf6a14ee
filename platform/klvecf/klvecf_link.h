// The capture tool's printer link library on our serial transport: open a
// port (1 to 5, through a port map), hand a command over, fetch its reply.
// Commands go out under the DSR/DTS handshake, which proceeds at once on a
// device without modem lines.
#pragma once
#include <memory>
#include <string>

#include "platform/serial/port_map.h"
#include "platform/serial/line.h"
#include "protocol/link_binding.h"

namespace ecf::klvecf {

// Results of OpenLink besides 0 (open).
constexpr std::int32_t kNoSuchPort = 1;
constexpr std::int32_t kCannotOpen = 2;

class KlvecfLink : public PrinterLinkBinding {
 public:
  explicit KlvecfLink(serial::PortMap ports = {}, int baud = serial::kDefaultBaud);

  std::int32_t OpenLink(std::int32_t port, std::int32_t timeoutSeconds, std::int32_t, std::int32_t) override;
  void SendCommand(const char* commandBuffer) override;
  void ReceiveReply(char* buffer, std::int32_t capacity) override;
  std::string LastError() const override { return error_; }
  LinkReplyStatus LastReplyStatus() const override { return replyStatus_; }

 private:
  serial::PortMap ports_;
  int baud_;
  std::unique_ptr<serial::Line> line_;  // made for the device of the port opened
  bool commandOut_ = false;             // a command went out and its reply is still to be fetched
  std::string error_;
  LinkReplyStatus replyStatus_ = LinkReplyStatus::Complete;
};

}  // namespace ecf::klvecf
