// A printer on another machine: a port URL (netport/port_url.h) opened as a
// TCP connection on Qt's QTcpSocket.
//
//   rfc2217://HOST:PORT  the telnet COM-PORT option (netport/com_port_session.h)
//                        sets the line as a serial line is set (9600 8N1
//                        unless told otherwise), DTR on and DSR read from
//                        the server's modem state, Xon/Xoff through its flow
//                        control. A server that refuses the option, or does
//                        not acknowledge DTR (ser2net in front of a device
//                        without modem lines), makes a line without modem
//                        lines, as a pseudo-terminal is: it is said once and
//                        the handshake goes on without waiting for DSR.
//   tcp://HOST:PORT      the bytes as they are; no line settings; the
//                        handshake as on a pseudo-terminal.
//
// Every wait is bounded: the name, the connection and the server's answers
// to the set-up within kOpenWaitMs (the wait pump runs meanwhile), the reply
// within the time-out. A connection that drops is a line gone. On Unix the
// command is written and the reply read straight on the socket; Qt's buffer
// serves for what Qt read ahead in an event loop.
#pragma once
#include <QHostAddress>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netport/com_port_session.h"
#include "netport/port_url.h"
#include "platform/serial/line.h"

class QTcpSocket;

namespace ecf::serial {

// The bound on opening a network port: the name, the connection and the
// server's answers to the set-up.
constexpr int kOpenWaitMs = 5000;

class NetworkLine : public Line {
 public:
  NetworkLine();
  ~NetworkLine() override;

  bool Open(const std::string& device, int baud = kDefaultBaud) override;
  void Close() override;
  bool IsOpen() const override;

  // The server agreed to the COM-PORT option and acknowledged DTR: the
  // DSR/DTS handshake waits for its DSR. False for tcp://.
  bool ModemLines() const;

  // Whether the port's host accepts a TCP connection now, within `boundMs`
  // (name and connection): "" when it does, else why not, as Open says it.
  // The connection is closed at once; nothing is sent.
  static std::string Reach(const std::string& url, int boundMs);

 protected:
  bool Handshake(LineHandshake handshake) override;
  bool Write(std::string_view command, bool& anySent) override;
  long Read(char* into, std::size_t room, const QDeadlineTimer& deadline) override;
  bool TransportInput() override;
  bool DropTransportInput() override;
  std::string GoneText(const std::string& device) const override;
  std::string SilenceText() const override;

 private:
  bool Resolve(const QDeadlineTimer& deadline, std::vector<QHostAddress>& addresses);
  bool Connect(const std::vector<QHostAddress>& addresses, const QDeadlineTimer& deadline);
  bool Negotiate(int baud, const QDeadlineTimer& deadline);
  // The socket's descriptor while Qt holds it connected; -1 once it is not.
  int Descriptor() const;
  // Bytes off the socket into `into`: how many, 0 for none within a slice,
  // -1 when the connection ended (`ended`) or failed.
  long ReadRaw(char* into, std::size_t room, const QDeadlineTimer& deadline, bool& ended);
  // Sends `bytes` whole within the deadline; `anySent` once a byte went out.
  bool SendAll(std::string_view bytes, const QDeadlineTimer& deadline, bool& anySent);
  // Sends what the session owes the server, as far as the socket takes it now.
  bool SendOwed();
  // Takes telnet bytes through the session; their data goes to `into`.
  std::size_t Decode(const char* bytes, std::size_t size, char* into);
  // Keeps the data of telnet bytes that came during the set-up, up to a
  // message's worth.
  void Hear(const char* bytes, std::size_t size);
  // What the server sent and nobody read yet, heard without waiting: a
  // server that hangs up during the set-up often says why just before.
  void HearLeft();

  std::unique_ptr<QTcpSocket> socket_;
  std::optional<netport::PortUrl> url_;
  std::unique_ptr<netport::ComPortSession> session_;  // rfc2217:// only
  std::string owed_;                                  // telnet bytes for the server not sent yet
  std::string outgoing_;                              // a command with its 0xFF doubled
  std::array<char, 512> raw_{};
  std::string heard_;         // data that came while opening, for a message
  bool negotiating_ = false;  // the set-up runs: its words are heard before the connection closes
  int boundMs_ = kOpenWaitMs;
};

}  // namespace ecf::serial
