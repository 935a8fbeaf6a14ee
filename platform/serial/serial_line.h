// One serial device on Qt's serial port: 8 data bits, no parity, one stop
// bit at the chosen speed (9600 unless told otherwise), one command out and
// one reply in, every wait bounded by the time-out.
//
// A reply ends at its "}": a normal exchange never waits out the time-out.
// At most 255 characters of it are kept. Silence gives an empty reply, a
// reply cut short gives what arrived, a device that goes away (unplugged, or
// a pseudo-terminal closed under us) gives an error naming the device.
//
// Blocking calls, meant for the one thread of a desktop program or a command
// line tool; they work with or without a running Qt application object.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial/port_map.h"
#include "platform/serial/reply_assembler.h"

class QDeadlineTimer;
class QSerialPort;

namespace ecf::serial {

// The time-out 0 still waits this long, so that a printer at 9600 baud can
// at least get a whole reply out.
constexpr int kMinimumWaitMs = 1000;

// While a call waits on the line (for the printer's DSR, for the command
// to go out, for the reply) it runs the wait pump about every
// kWaitPumpSliceMs, so that a desktop program's window stays live during a
// long wait; never when what it waits for is already there. Process-wide;
// empty (the default) waits without pumping. The pump must not use a
// serial line itself: a call made from within it waits without pumping.
constexpr int kWaitPumpSliceMs = 50;
void SetWaitPump(std::function<void()> pump);

// Process-wide: the milliseconds every wait on a line may still last, or -1
// for no cap (a program that hurries its stop after a second signal caps
// them). Empty (the default): no cap.
void SetWaitCap(std::function<int()> cap);

enum class LineHandshake {
  DsrDtr,   // raise DTR, wait for the printer's DSR before sending
  XonXoff,  // software flow control
};

enum class ReplyStatus {
  Complete,      // the "}" arrived
  Silent,        // nothing at all within the time-out
  Unterminated,  // bytes arrived but no "}" within the time-out
  Failed,        // not sent or not received: see LastError()
};

struct LineReply {
  ReplyStatus status = ReplyStatus::Failed;
  std::string text;              // at most 255 characters, as received
  std::size_t droppedChars = 0;  // characters past the 255th, read and dropped
};

// What stays the same whatever name a device is opened by (a link, the
// terminal's own name): two names with the same identity are one device.
std::string DeviceIdentity(const std::string& device);

class SerialLine {
 public:
  SerialLine();
  ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Opens the device (closing whatever this line had open) and holds it for
  // this line alone: another program, or another line, that opens the same
  // device by any name is refused as busy. False with LastError() when it
  // cannot be opened, is busy or cannot be set up.
  bool Open(const std::string& device, int baud = kDefaultBaud);
  void Close();
  bool IsOpen() const;
  const std::string& Device() const { return device_; }

  // Seconds; 0 waits kMinimumWaitMs.
  void SetTimeoutSeconds(int seconds);
  int TimeoutMs() const { return timeoutMs_; }

  // Writes one command under the handshake. Input left over from earlier
  // exchanges (a reply not fetched or not read whole, bytes behind a "}") is
  // dropped first, so that it cannot pass for this command's reply. False with LastError() when the command did not go out.
  bool Send(std::string_view command, LineHandshake handshake);
  // Waits for one reply. The reply is the line's own, valid until its next
  // call: a steady exchange allocates nothing.
  const LineReply& Receive();
  const LineReply& Exchange(std::string_view command, LineHandshake handshake);

  // Why the last operation failed or came back short; "" when it did not.
  const std::string& LastError() const { return error_; }

 private:
  bool TakeDevice();
  bool ApplyHandshake(LineHandshake handshake);
  bool WaitForDsr();
  bool WentAway();
  void Fail(const std::string& reason);
  std::string WaitText() const;
  std::string NotOpenText() const;
  void GoneAway();
  // On Unix the command is written and the reply read straight on the
  // device; Qt's buffers serve only for what Qt read ahead (in an event
  // loop) or the device could not take at once.
  // Writes what the device takes now into `sent`; false when it failed.
  bool WriteNow(std::string_view command, std::size_t& sent);
  // Bytes into input_: how many, 0 for none yet, -1 when the device failed.
  long ReadSome(const QDeadlineTimer& deadline);
  bool InputWaiting();
  void DropInput();
  const LineReply& Finish(ReplyStatus status);

  std::unique_ptr<QSerialPort> port_;
  std::string device_;
  std::string goneDevice_;
  std::string error_;
  int timeoutMs_ = 5000;
  bool modemLines_ = false;
  bool softwareFlow_ = false;
  bool unsettled_ = false;     // a command went out whose reply was not read whole
  bool replyPending_ = false;  // a command went out and Receive() was not called for it
  // What was read off the port and not yet taken: the bytes behind a reply's
  // "}" stay here, in front of whatever the port still holds, until the next
  // Send() drops them.
  std::array<char, 512> input_{};
  std::size_t inputFrom_ = 0, inputTo_ = 0;
  ReplyAssembler assembler_;
  LineReply reply_;
};

}  // namespace ecf::serial
