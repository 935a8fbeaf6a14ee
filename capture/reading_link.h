// The printer as a capture sees it: one command out, one reply back with how
// it came, and the interrupt. The bench and ecfctl reach it through the
// serial link library (SerialReadingLink), the capture tool through its
// printer link library (PrinterReadingLink).
#pragma once
#include <array>
#include <string>

#include "protocol/exchange.h"
#include "protocol/frames.h"
#include "protocol/link_binding.h"

namespace ecf::capture {

struct LinkReply {
  LinkReplyStatus status = LinkReplyStatus::Failed;
  std::string text;    // as received, at most 255 characters
  std::string reason;  // the link's own words when it did not come whole
};

class ReadingLink {
 public:
  virtual ~ReadingLink() = default;
  // Sends one command and waits (bounded by the link's time-out) for its reply.
  virtual LinkReply Exchange(const std::string& command) = 0;
  // ESC ".41N}" after a failure; its reply is not looked at.
  virtual void Interrupt() = 0;
};

// Over the bench's exchange (the serial link library, handshake by mode).
class SerialReadingLink : public ReadingLink {
 public:
  explicit SerialReadingLink(CommandExchange& exchange) : exchange_(exchange) {}
  LinkReply Exchange(const std::string& command) override;
  void Interrupt() override { exchange_.Interrupt(); }

 private:
  CommandExchange& exchange_;
};

// Over the capture tool's printer link library: separate send and receive,
// 512-character buffers, the reply fetched with a capacity of 255; the
// interrupt after a failure is sent without fetching its reply.
class PrinterReadingLink : public ReadingLink {
 public:
  explicit PrinterReadingLink(PrinterLinkBinding& link) : link_(link) {}
  LinkReply Exchange(const std::string& command) override;
  void Interrupt() override { Send(InterruptCommand()); }

 private:
  void Send(const std::string& command);

  PrinterLinkBinding& link_;
  std::array<char, kCommandBufferChars + 1> commandBuffer_{};
  std::array<char, kCommandBufferChars + 1> replyBuffer_{};
};

}  // namespace ecf::capture
