// The bench's serial link library on our serial transport: ports 1 to 5
// through a port map, exchanges on the port opened last, DSR/DTS or Xon/Xoff
// by the operation chosen.
//
// Ports stay open until closed, as the bench expects; two port numbers
// mapped to the same device (the emulated printer on every port) share one
// open line, since a device can be opened only once.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/serial/port_map.h"
#include "platform/serial/line.h"
#include "protocol/link_binding.h"

namespace ecf::serkalvo {

class SerkalvoLink : public SerialLinkBinding {
 public:
  explicit SerkalvoLink(serial::PortMap ports = {}, int baud = serial::kDefaultBaud);
  ~SerkalvoLink() override;

  bool OpenPort(int port, std::uint16_t timeoutSeconds) override;
  void ExchangeDsrDts(const char* command, unsigned char* replyArea) override;
  void ClosePort(int port) override;
  void ExchangeXonXoff(const char* command, unsigned char* replyArea) override;
  std::string LastError() const override { return error_; }
  LinkReplyStatus LastReplyStatus() const override { return replyStatus_; }

  bool DeviceGone(int port) const override;
  bool IsOpen(int port) const;
  std::string DeviceOf(int port) const override { return ports_.DeviceOf(port); }
  const serial::PortMap& Ports() const { return ports_; }

 private:
  void Exchange(const char* command, unsigned char* replyArea, serial::LineHandshake handshake);

  serial::PortMap ports_;
  int baud_;
  std::map<int, std::shared_ptr<serial::Line>> open_;
  int lastOpened_ = 0;
  std::string error_;
  LinkReplyStatus replyStatus_ = LinkReplyStatus::Complete;
};

}  // namespace ecf::serkalvo
