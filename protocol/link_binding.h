// The two link libraries as the programs see them. The bench talks to the
// serial link library (four operations); the capture tool to the printer
// link library (three). Implementations live in platform/ (a real serial
// port) and in the emulator (in-process); tests stand behind these too.
#pragma once
#include <cstdint>
#include <string>

namespace ecf {

// Reply area of an exchange: one length byte, then up to 255 characters.
constexpr std::size_t kReplyAreaBytes = 256;

// How the last reply came off the line. Our addition to both libraries, so
// that a capture can tell a printer's answer from a reply that was cut, never
// ended or never came.
enum class LinkReplyStatus {
  Unknown,       // the link cannot tell; judge by the reply itself
  Complete,      // a whole reply, up to its "}"
  Overlong,      // a whole reply longer than 255 characters: what is kept is cut
  Silent,        // nothing within the time-out
  Unterminated,  // bytes came but no "}" within the time-out
  Gone,          // the device went away (unplugged, closed under us)
  Failed,        // the command did not go out, or the line failed
};

class SerialLinkBinding {
 public:
  virtual ~SerialLinkBinding() = default;
  // Opens port 1 to 5 with a time-out in seconds; true if the port is open.
  virtual bool OpenPort(int port, std::uint16_t timeoutSeconds) = 0;
  // Sends a zero-terminated command of at most 512 characters on the port
  // opened last and waits for the reply, which it leaves length-prefixed in
  // replyArea (256 bytes). A printer that says nothing leaves length 0.
  virtual void ExchangeDsrDts(const char* command, unsigned char* replyArea) = 0;
  virtual void ClosePort(int port) = 0;  // harmless for a port that is not open
  virtual void ExchangeXonXoff(const char* command, unsigned char* replyArea) = 0;
  // Why the last operation failed ("" when it did not): a port that could not
  // be opened, a device that went away. Our addition, for clear messages.
  virtual std::string LastError() const { return {}; }
  // How the last reply came: the one vocabulary every caller reads.
  virtual LinkReplyStatus LastReplyStatus() const { return LinkReplyStatus::Unknown; }
  // The device behind port N, for messages and the journal ("" when the
  // link cannot tell). Our addition.
  virtual std::string DeviceOf(int /*port*/) const { return {}; }
  // Port N was opened and its device has since gone away (unplugged,
  // closed under the link); false where the link cannot tell. Our addition.
  virtual bool DeviceGone(int /*port*/) const { return false; }
};

class PrinterLinkBinding {
 public:
  virtual ~PrinterLinkBinding() = default;
  // 0 when the port is open, anything else is a failure.
  virtual std::int32_t OpenLink(std::int32_t port, std::int32_t timeoutSeconds, std::int32_t, std::int32_t) = 0;
  // Hands a zero-terminated command over to the printer.
  virtual void SendCommand(const char* commandBuffer) = 0;
  // Leaves the reply in buffer as a zero-terminated text of at most
  // `capacity` characters; an empty text when the printer did not answer
  // within the time-out.
  virtual void ReceiveReply(char* buffer, std::int32_t capacity) = 0;
  virtual std::string LastError() const { return {}; }
  virtual LinkReplyStatus LastReplyStatus() const { return LinkReplyStatus::Unknown; }
};

}  // namespace ecf
