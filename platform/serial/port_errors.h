// Why a serial device could not be used, in the words a technician reads:
// one Portuguese line per known cause, from Qt's serial port error and the
// system's errno, the system's own text behind it as a detail.
#pragma once
#include <string>

namespace ecf::serial {

enum class PortTrouble {
  NotFound,          // no such device
  PermissionDenied,  // the user may not open it
  Busy,              // open in, or locked by, another program
  WentAway,          // unplugged or closed while in use
  NotSerial,         // a device that is no serial line ("Inappropriate ioctl for device")
  Other,
};

// `qtError` is a QSerialPort::SerialPortError, `systemErrno` the errno the
// failing call left (0 when unknown). Qt's error decides where it names a
// cause, the errno where Qt's does not. A permission error without EACCES
// or EPERM behind it is a device busy or locked by another program.
PortTrouble ClassifyPortError(int qtError, int systemErrno);

// The Portuguese line for a cause, naming the device.
std::string PortTroubleText(PortTrouble trouble, const std::string& device);

// The line, then the system's text in parentheses when there is one.
std::string PortErrorMessage(PortTrouble trouble, const std::string& device, const std::string& systemText);

// Why a port on another machine could not be opened: each cause its own
// line, naming the host and port as the URL gives them ("HOST:PORT").
enum class NetworkTrouble {
  HostNotFound,    // the name does not resolve
  NameTimeout,     // no answer from the name servers within the bound
  Refused,         // nothing listens there
  Unreachable,     // no route to the host
  ConnectTimeout,  // no answer to the connection within the bound
  ClosedAtOnce,    // accepted, then closed before anything could be said (port in use)
  NoNegotiation,   // accepted, but no telnet answer to the set-up within the bound
  Other,
};

// The Portuguese line; `detail` (the system's text, the server's words)
// in parentheses behind it when there is one; `seconds` the bound waited.
std::string NetworkTroubleText(NetworkTrouble trouble, const std::string& hostPort, const std::string& detail,
                               int seconds);

}  // namespace ecf::serial
