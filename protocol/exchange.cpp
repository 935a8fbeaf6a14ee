/*
 * Copies a command into the fixed buffer, runs the link's exchange for the handshake mode, and
 * reads the length-prefixed reply back into a result object reused on every call.
 */
#include "protocol/exchange.h"

#include <cstring>

namespace ecf {

const SendResult& CommandExchange::Send(const std::string& text, const std::string& continuation) {
  SendResult& result = result_;
  result.sent = false;
  result.refusal.clear();
  result.reply.clear();
  // This check guarantees that text, continuation and the terminator fit the buffer of
  // kCommandBufferChars + 1 bytes.
  if (!FitsCommandBuffer(text, continuation)) {
    result.refusal = kCommandTooLongMessage;
    return result;
  }
  std::memcpy(buffer_.data(), text.data(), text.size());
  std::memcpy(buffer_.data() + text.size(), continuation.data(), continuation.size());
  buffer_[text.size() + continuation.size()] = '\0';
  // Cleared so that a link writing nothing reads as length 0, an empty reply.
  replyArea_.fill(0);
  if (mode_ == HandshakeMode::DsrDts)
    link_.ExchangeDsrDts(buffer_.data(), replyArea_.data());
  else
    link_.ExchangeXonXoff(buffer_.data(), replyArea_.data());
  // Byte 0 holds the reply's length, and its characters follow from byte 1.
  const std::size_t length = replyArea_[0];  // at most 255 by construction
  result.reply.assign(reinterpret_cast<const char*>(replyArea_.data() + 1), length);
  result.sent = true;
  return result;
}

CommandExchange::Parsed CommandExchange::ExchangeParsed(const std::string& text) {
  Parsed parsed;
  const SendResult& sent = Send(text);
  parsed.sent = sent.sent;
  if (!sent.sent) {
    parsed.reply.kind = ReplyClass::Error;
    parsed.reply.text = sent.refusal;
    return parsed;
  }
  parsed.raw = sent.reply;
  parsed.reply = ParseReply(sent.reply);
  return parsed;
}

}  // namespace ecf
