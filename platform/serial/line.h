// One line to the printer, whatever carries it: a serial device (a USB
// adapter, a pseudo-terminal), a serial port server speaking RFC 2217, or a
// plain TCP stream (serial_line.h, network_line.h). One command out and one
// reply in, every wait bounded by the time-out.
//
// A reply ends at its "}": a normal exchange never waits out the time-out.
// At most 255 characters of it are kept. Silence gives an empty reply, a
// reply cut short gives what arrived, a line that goes away (a device
// unplugged or closed under us, a connection dropped) gives an error naming
// it and ends the line.
//
// The exchange lives here, once; each transport gives the few things that
// differ: how it opens, applies the handshake, writes, reads and drops what
// is waiting. Blocking calls, meant for the one thread of a desktop program
// or a command line tool; they work with or without a running Qt
// application object.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial/port_map.h"
#include "platform/serial/reply_assembler.h"

class QDeadlineTimer;

namespace ecf::serial {

// The time-out 0 still waits this long, so that a printer at 9600 baud can
// at least get a whole reply out.
constexpr int kMinimumWaitMs = 1000;

// While a call waits on the line (for the printer's DSR, for the command
// to go out, for the reply, for a connection) it runs the wait pump about
// every kWaitPumpSliceMs, so that a desktop program's window stays live
// during a long wait; never when what it waits for is already there.
// Process-wide; empty (the default) waits without pumping. The pump must not
// use a line itself: a call made from within it waits without pumping.
constexpr int kWaitPumpSliceMs = 50;
void SetWaitPump(std::function<void()> pump);

// Process-wide: the milliseconds every wait on a line may still last, or -1
// for no cap (a program that hurries its stop after a second signal caps
// them). Empty (the default): no cap.
void SetWaitCap(std::function<int()> cap);

// A line that works, but not quite as asked (a server that sets no modem
// lines, or no line settings at all), is told so once per process and port
// through this. By default the line goes to standard error, after the
// program's name and "aviso:", its text escaped for a terminal.
void SetLineNotice(std::function<void(const std::string&)> notice);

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

// What stays the same whatever name a port is opened by (a link, the
// terminal's own name; a URL in its one written form): two names with the
// same identity are one port.
std::string DeviceIdentity(const std::string& device);

class Line {
 public:
  virtual ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  // Opens the port (closing whatever this line had open) and holds it for
  // this line alone. False with LastError() when it cannot be opened, is
  // busy or cannot be set up.
  virtual bool Open(const std::string& device, int baud = kDefaultBaud) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  const std::string& Device() const { return device_; }

  // Seconds; 0 waits kMinimumWaitMs.
  void SetTimeoutSeconds(int seconds);
  int TimeoutMs() const { return timeoutMs_; }

  // Writes one command under the handshake. Input left over from earlier
  // exchanges (a reply not fetched or not read whole, bytes behind a "}") is
  // dropped first, so that it cannot pass for this command's reply. False
  // with LastError() when the command did not go out.
  bool Send(std::string_view command, LineHandshake handshake);
  // Waits for one reply. The reply is the line's own, valid until its next
  // call: a steady exchange allocates nothing.
  const LineReply& Receive();
  const LineReply& Exchange(std::string_view command, LineHandshake handshake);

  // Why the last operation failed or came back short; "" when it did not.
  const std::string& LastError() const { return error_; }

 protected:
  Line();

  // What a transport gives. Each sets error_ (Fail, GoneAway) when it fails.
  // Applies the handshake before a command: flow control, and for DSR/DTR
  // the wait for the printer's DSR where the line has modem lines.
  virtual bool Handshake(LineHandshake handshake) = 0;
  // Writes the whole command within the time-out; `anySent` is set once a
  // byte of it went out.
  virtual bool Write(std::string_view command, bool& anySent) = 0;
  // Reads what has come into `into` (at most `room` bytes), waiting at most
  // a slice of the deadline: how many bytes, 0 for none yet, -1 when the
  // line failed or went away.
  virtual long Read(char* into, std::size_t room, const QDeadlineTimer& deadline) = 0;
  // Bytes the transport holds that were not read yet.
  virtual bool TransportInput() = 0;
  // Drops everything the transport holds of input; false when it went away.
  virtual bool DropTransportInput() = 0;
  // The line for a port that went away, naming it.
  virtual std::string GoneText(const std::string& device) const;
  // Why no reply came: nothing at all within the time-out.
  virtual std::string SilenceText() const;

  // For the transports' Open: forgets the last port and starts on `device`.
  void BeginOpen(const std::string& device);
  // error_ = "DEVICE: reason".
  void Fail(const std::string& reason);
  // The port went away: says so, remembers it for the next call, closes.
  void GoneAway();
  // The time-out as the messages give it ("5 s").
  std::string WaitText() const;
  // A whole reply came since the port was opened.
  bool AnsweredSinceOpen() const { return answered_; }
  // For Read: one slice of the reply's wait (wait::Slice). The wait's first
  // slice runs from the moment its deadline was set, the whole time-out,
  // so that a reply that comes in one piece costs one read of the clock.
  int ReadSlice(const QDeadlineTimer& deadline);
  // For Read (POSIX only): waits one slice of the reply's wait for input on `fd`. 1: the
  // descriptor is ready (input, or a hang-up: `revents` says which); 0: the
  // slice ran out (the window's pump ran if time is left) or a signal came;
  // -1: the wait failed (Fail said why).
  int WaitReadable(int fd, const QDeadlineTimer& deadline, short& revents);

  std::string device_;
  std::string error_;

 private:
  std::string NotOpenText() const;
  const LineReply& Finish(ReplyStatus status);

  std::string goneDevice_;
  int timeoutMs_ = 5000;
  bool unsettled_ = false;     // a command went out whose reply was not read whole
  bool replyPending_ = false;  // a command went out and Receive() was not called for it
  bool answered_ = false;
  // What was read off the port and not yet taken: the bytes behind a reply's
  // "}" stay here, in front of whatever the port still holds, until the next
  // Send() drops them.
  std::array<char, 512> input_{};
  std::size_t inputFrom_ = 0, inputTo_ = 0;
  ReplyAssembler assembler_;
  LineReply reply_;
  const QDeadlineTimer* freshDeadline_ = nullptr;  // Receive's deadline, until its first slice
};

// An unopened line of the kind `device` names: a network line for a port
// URL (rfc2217://, tcp://), a serial line for anything else.
std::unique_ptr<Line> MakeLine(const std::string& device);

// The waits every transport shares: the deadline as the wait cap shortens
// it, the slices between two turns of the wait pump, and the pump itself.
namespace wait {
int Remaining(const QDeadlineTimer& deadline);
bool Expired(const QDeadlineTimer& deadline);
int Slice(const QDeadlineTimer& deadline);
void RunPump();
}  // namespace wait

// Tells `text` about `port` through the notice, once per process and port.
void NoticeOnce(const std::string& port, const std::string& text);

}  // namespace ecf::serial
