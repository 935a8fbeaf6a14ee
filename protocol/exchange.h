// The bench's side of one command on the wire: the 512-character command
// buffer, the choice of exchange operation by handshake mode, the raw and the
// parsed exchange, and the interrupt.
#pragma once
#include <array>
#include <string>

#include "protocol/frames.h"
#include "protocol/link_binding.h"

namespace ecf {

enum class HandshakeMode { DsrDts = 1, XonXoff = 2 };

struct SendResult {
  bool sent = false;    // false: refused, nothing went on the wire
  std::string refusal;  // the message when refused
  std::string reply;    // the raw reply, at most 255 characters ("" = no answer)
};

class CommandExchange {
 public:
  explicit CommandExchange(SerialLinkBinding& link) : link_(link) {}

  void SetHandshake(HandshakeMode mode) { mode_ = mode; }
  HandshakeMode Handshake() const { return mode_; }

  // Copies text and continuation into the command buffer and exchanges it.
  // A command longer than the buffer is refused with "Comando excede 512
  // caracteres" and nothing is sent. The result is the exchange's own,
  // valid until its next Send: a steady run of exchanges allocates nothing.
  const SendResult& Send(const std::string& text, const std::string& continuation = {});

  // Sends the text and parses the reply; the parsed reply is returned in full.
  // `sent` false when refused (see Send).
  struct Parsed {
    bool sent = false;
    std::string raw;
    ParsedReply reply;
  };
  Parsed ExchangeParsed(const std::string& text);

  // ESC ".41N}", reply not looked at.
  void Interrupt() { Send(InterruptCommand()); }

  SerialLinkBinding& Link() { return link_; }

 private:
  SerialLinkBinding& link_;
  HandshakeMode mode_ = HandshakeMode::DsrDts;
  std::array<char, kCommandBufferChars + 1> buffer_{};
  std::array<unsigned char, kReplyAreaBytes> replyArea_{};
  SendResult result_;
};

}  // namespace ecf
