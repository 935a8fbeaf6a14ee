// The client's side of a telnet connection to a serial port server with the
// COM-PORT option of RFC 2217 (ser2net's telnet(rfc2217) accepter, a serial
// device server): option negotiation, the escaping of 0xFF, the
// subnegotiations that set the line and report the modem lines. A state
// machine on bytes, no socket: the network line feeds it what the server
// sends and writes what it owes the server.
//
// Negotiation follows RFC 1143's rules, so that no two ends can loop: an
// option asked for and answered is settled; a request repeated for an option
// in the state it asks for is not answered. The session asks the server to
// take BINARY both ways (no line-end translation, every byte as it is),
// SUPPRESS-GO-AHEAD both ways, and lets it take COM-PORT-OPTION from us;
// every other option either side offers is refused (ECHO above all: the
// command must never come back as a reply).
//
// Once the server agrees to COM-PORT-OPTION the session sends the set-up:
// the line speed, data size, parity and stop size wanted, flow control, DTR
// on, a modem state mask for DSR, and last a purge of the server's buffers.
// The server answers requests in the order they came, so once the purge's
// answer is in, every request it answers at all has been answered: a server
// in front of a device without modem lines (ser2net on a pseudo-terminal)
// does not answer DTR ON, and that is known then, without waiting out a
// time-out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ecf::netport {

namespace telnet {
constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr unsigned char kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kComPortOption = 44;
}  // namespace telnet

namespace rfc2217 {
// Client to server; the server answers with the same code plus kAnswer.
constexpr unsigned char kSignature = 0, kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4,
                        kSetControl = 5, kNotifyLineState = 6, kNotifyModemState = 7, kFlowControlSuspend = 8,
                        kFlowControlResume = 9, kSetLineStateMask = 10, kSetModemStateMask = 11, kPurgeData = 12;
constexpr unsigned char kAnswer = 100;
// SET-CONTROL values.
constexpr unsigned char kNoFlowControl = 1, kXonXoffFlowControl = 2, kDtrOn = 8, kDtrOff = 9;
// SET-PARITY and SET-STOPSIZE values.
constexpr unsigned char kParityNone = 1, kParityOdd = 2, kParityEven = 3;
constexpr unsigned char kOneStopBit = 1, kTwoStopBits = 2;
// NOTIFY-MODEMSTATE bits: DSR, and DSR changed.
constexpr unsigned char kDsr = 0x20, kDeltaDsr = 0x02;
// PURGE-DATA: the server's buffers toward us and toward the device.
constexpr unsigned char kPurgeBoth = 3;
}  // namespace rfc2217

// How the line is set: 9600 baud, 8 data bits, no parity, one stop bit
// unless told otherwise.
struct LineSettings {
  std::uint32_t baud = 9600;
  unsigned char dataBits = 8;
  unsigned char parity = rfc2217::kParityNone;
  unsigned char stopBits = rfc2217::kOneStopBit;
  bool operator==(const LineSettings& o) const {
    return baud == o.baud && dataBits == o.dataBits && parity == o.parity && stopBits == o.stopBits;
  }
};

// Longest subnegotiation kept; a longer one is read to its end and ignored.
constexpr std::size_t kMaxSubnegotiation = 64;
// What the session answers when the server asks for its signature.
constexpr std::string_view kSignatureText = "Talonex";

class ComPortSession {
 public:
  explicit ComPortSession(LineSettings wanted = {});

  // The opening the client sends at once: IAC WILL BINARY, IAC DO BINARY,
  // IAC WILL SUPPRESS-GO-AHEAD, IAC DO SUPPRESS-GO-AHEAD, IAC WILL
  // COM-PORT-OPTION, appended to `out`.
  void Start(std::string& out);

  // Takes `size` bytes from the server. Their data (IAC IAC as one 0xFF;
  // commands and subnegotiations taken out) goes to `data`, which must hold
  // `size` bytes, and how much of it is returned; what the session owes the
  // server (answers, the set-up) is appended to `out`. The bytes may arrive
  // in any slices: a command cut between two calls is finished by the next.
  std::size_t Receive(const char* bytes, std::size_t size, char* data, std::string& out);

  // Data for the server: the bytes with every 0xFF doubled, appended to `out`.
  static void AppendData(std::string_view bytes, std::string& out);

  // Asks for Xon/Xoff flow control or none, toward the device. Sent (to
  // `out`) once the option is agreed and only when it changes what was asked.
  void RequestFlowControl(bool xonXoff, std::string& out);

  enum class Option { Pending, Agreed, Refused };
  Option ComPort() const;
  // The server has said something in telnet: a command or a subnegotiation.
  bool ServerSpoke() const { return serverSpoke_; }
  // The answer to the set-up's closing purge came.
  bool SetUpAnswered() const { return setUpAnswered_; }
  // The server answered DTR ON (and not DTR OFF since).
  bool DtrOn() const { return dtrOn_; }
  // The modem state the server last reported, if it has.
  std::optional<unsigned char> ModemState() const { return modemState_; }
  bool Dsr() const { return modemState_ && (*modemState_ & rfc2217::kDsr); }
  // The settings as the server answered them; a field it has not answered
  // keeps 0.
  const LineSettings& Granted() const { return granted_; }
  bool AllSettingsAnswered() const { return answered_ == kAllSettings; }
  // The flow control the server last answered: Xon/Xoff or not; none yet.
  std::optional<bool> FlowAnswer() const { return flowAnswer_; }
  // The server asked us to hold our data (FLOWCONTROL-SUSPEND), and has not
  // said to go on yet.
  bool Suspended() const { return suspended_; }
  // The server's signature, when it sent one (at most kMaxSubnegotiation
  // bytes, as sent).
  const std::string& ServerSignature() const { return signature_; }

 private:
  enum class State { Data, Iac, Verb, SbOption, Sb, SbIac };
  enum class Q : unsigned char { No, Yes, WantYes };
  static constexpr unsigned kAllSettings = 0x0F;

  void Command(unsigned char verb, unsigned char option, std::string& out);
  void Subnegotiation(std::string& out);
  void SetUp(std::string& out);
  void Request(unsigned char command, std::string_view value, std::string& out);
  bool WeTake(unsigned char option) const;
  bool TheyTake(unsigned char option) const;

  LineSettings wanted_;
  LineSettings granted_{0, 0, 0, 0};
  unsigned answered_ = 0;  // a bit for each setting answered
  State state_ = State::Data;
  unsigned char verb_ = 0;
  unsigned char sbOption_ = 0;
  bool sbOverlong_ = false;
  std::string sb_;
  Q us_[256] = {};
  Q them_[256] = {};
  bool serverSpoke_ = false;
  bool setUpSent_ = false;
  bool setUpAnswered_ = false;
  bool dtrOn_ = false;
  bool xonXoffWanted_ = false;
  std::optional<bool> flowAsked_;
  std::optional<bool> flowAnswer_;
  bool suspended_ = false;
  std::optional<unsigned char> modemState_;
  std::string signature_;
};

}  // namespace ecf::netport
