// One serial device on Qt's serial port: 8 data bits, no parity, one stop
// bit at the chosen speed (9600 unless told otherwise). The exchange itself
// is the line's (line.h); here is what a serial device adds: the exclusive
// hold on the device, its settings, DTR and DSR, Xon/Xoff.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial/line.h"

class QSerialPort;

namespace ecf::serial {

class SerialLine : public Line {
 public:
  SerialLine();
  ~SerialLine() override;

  // Opens the device and holds it for this line alone: another program, or
  // another line, that opens the same device by any name is refused as busy.
  bool Open(const std::string& device, int baud = kDefaultBaud) override;
  void Close() override;
  bool IsOpen() const override;

 protected:
  bool Handshake(LineHandshake handshake) override;
  bool Write(std::string_view command, bool& anySent) override;
  long Read(char* into, std::size_t room, const QDeadlineTimer& deadline) override;
  bool TransportInput() override;
  bool DropTransportInput() override;

 private:
  bool TakeDevice();
  bool ApplyHandshake(LineHandshake handshake);
  bool WaitForDsr();
  bool WentAway();
  // On Unix the command is written and the reply read straight on the
  // device; Qt's buffers serve only for what Qt read ahead (in an event
  // loop) or the device could not take at once.
  // Writes what the device takes now into `sent`; false when it failed.
  bool WriteNow(std::string_view command, std::size_t& sent);

  std::unique_ptr<QSerialPort> port_;
  bool modemLines_ = false;
  bool softwareFlow_ = false;
};

}  // namespace ecf::serial
