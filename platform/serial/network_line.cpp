#include "platform/serial/network_line.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/serial/port_errors.h"
#include "protocol/line_text.h"

namespace ecf::serial {
namespace {

using netport::ComPortSession;
using netport::PortScheme;

// Most of a server's words kept for a message, and most bytes dropped at
// once before a command (what is there now, not a stream without end).
constexpr std::size_t kHeardChars = 120;
constexpr std::size_t kMaxDroppedAtOnce = 64 * 1024;

int Seconds(int ms) { return (ms + 999) / 1000; }

// A server's words for a message: one line, without the line end it sent.
std::string Words(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  return OneLine(text);
}

bool GoneErrno(int error) {
  return error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == ETIMEDOUT || error == EBADF ||
         error == ECONNABORTED || error == EHOSTUNREACH || error == ENETUNREACH || error == ENETDOWN;
}

// A name looked up on a thread of its own, so that the wait for it is
// bounded: a lookup that outlasts the bound is left to finish alone.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int error = 0;
  std::vector<QHostAddress> addresses;
};

void LookUp(std::shared_ptr<Lookup> lookup, std::string host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  std::vector<QHostAddress> addresses;
  for (addrinfo* a = found; a; a = a->ai_next)
    if (a->ai_family == AF_INET || a->ai_family == AF_INET6) addresses.emplace_back(a->ai_addr);
  if (found) ::freeaddrinfo(found);
  const std::lock_guard<std::mutex> lock(lookup->mutex);
  lookup->error = error;
  lookup->addresses = std::move(addresses);
  lookup->finished = true;
  lookup->done.notify_all();
}

char ParityLetter(unsigned char parity) {
  switch (parity) {
    case netport::rfc2217::kParityNone: return 'N';
    case netport::rfc2217::kParityOdd: return 'O';
    case netport::rfc2217::kParityEven: return 'E';
    case 4: return 'M';
    case 5: return 'S';
    default: return '?';
  }
}

std::string SettingsText(const netport::LineSettings& s) {
  return std::to_string(s.baud) + " " + std::to_string(s.dataBits) + ParityLetter(s.parity) +
         (s.stopBits == 3 ? std::string("1.5") : std::to_string(s.stopBits));
}

}  // namespace

NetworkLine::NetworkLine() = default;
NetworkLine::~NetworkLine() { Close(); }

bool NetworkLine::IsOpen() const { return socket_ != nullptr; }

bool NetworkLine::ModemLines() const { return session_ && session_->DtrOn(); }

void NetworkLine::Close() {
  // A write that failed on a hung-up connection, or Qt seeing the end
  // first, would leave the server's last words unread.
  if (negotiating_) HearLeft();
  if (socket_) {
    socket_->abort();
    socket_.reset();
  }
  session_.reset();
  owed_.clear();
}

std::string NetworkLine::GoneText(const std::string& device) const {
  // ser2net takes a connection to a port in use and hangs up, its words in
  // front: on a plain stream that is known only now.
  if (!AnsweredSinceOpen())
    return "a conexão com " + device +
           " foi fechada antes de qualquer resposta (a porta está em uso por outro programa, ou o servidor a "
           "fechou)";
  return "a conexão com " + device + " caiu (o servidor a fechou ou a rede falhou)";
}

std::string NetworkLine::SilenceText() const {
  return "sem resposta em " + WaitText() + " (a conexão está aberta, mas nada chegou por ela)";
}

int NetworkLine::Descriptor() const {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return -1;
  return static_cast<int>(socket_->socketDescriptor());
}

bool NetworkLine::Open(const std::string& device, int baud) {
  BeginOpen(device);
  heard_.clear();
  std::string problem;
  url_ = netport::ParsePortUrl(device, &problem);
  if (!url_) {
    error_ = device + ": " + problem;
    return false;
  }
  boundMs_ = kOpenWaitMs;
  const QDeadlineTimer deadline(boundMs_);
  std::vector<QHostAddress> addresses;
  if (!Resolve(deadline, addresses) || !Connect(addresses, deadline)) {
    Close();
    return false;
  }
  // Each command is one small write, and its reply is awaited at once.
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  if (url_->scheme == PortScheme::Rfc2217 && !Negotiate(baud, deadline)) {
    Close();
    return false;
  }
  return true;
}

std::string NetworkLine::Reach(const std::string& url, int boundMs) {
  NetworkLine line;
  line.BeginOpen(url);
  std::string problem;
  line.url_ = netport::ParsePortUrl(url, &problem);
  if (!line.url_) return problem;
  line.boundMs_ = boundMs;
  const QDeadlineTimer deadline(boundMs);
  std::vector<QHostAddress> addresses;
  if (!line.Resolve(deadline, addresses) || !line.Connect(addresses, deadline)) {
    // The reason without the URL in front: the caller names the port.
    const std::string lead = url + ": ";
    return line.error_.compare(0, lead.size(), lead) == 0 ? line.error_.substr(lead.size()) : line.error_;
  }
  line.Close();
  return {};
}

bool NetworkLine::Resolve(const QDeadlineTimer& deadline, std::vector<QHostAddress>& addresses) {
  const QHostAddress literal(QString::fromStdString(url_->host));
  if (!literal.isNull()) {
    addresses = {literal};
    return true;
  }
  auto lookup = std::make_shared<Lookup>();
  std::thread(LookUp, lookup, url_->host).detach();
  std::unique_lock<std::mutex> lock(lookup->mutex);
  while (!lookup->finished) {
    if (wait::Expired(deadline)) {
      Fail(NetworkTroubleText(NetworkTrouble::NameTimeout, url_->HostPort(), "", Seconds(boundMs_)));
      return false;
    }
    if (lookup->done.wait_for(lock, std::chrono::milliseconds(wait::Slice(deadline)), [&] { return lookup->finished; }))
      break;
    lock.unlock();
    wait::RunPump();
    lock.lock();
  }
  if (lookup->error != 0 || lookup->addresses.empty()) {
    const std::string detail = lookup->error != 0 ? ::gai_strerror(lookup->error) : "";
    Fail(NetworkTroubleText(NetworkTrouble::HostNotFound, url_->HostPort(), detail, 0));
    return false;
  }
  addresses = lookup->addresses;
  return true;
}

bool NetworkLine::Connect(const std::vector<QHostAddress>& addresses, const QDeadlineTimer& deadline) {
  NetworkTrouble trouble = NetworkTrouble::Other;
  std::string detail;
  // Each address in turn (a name may stand for IPv6 and IPv4), within the
  // one bound. The connection is made here, its wait in slices with the
  // wait pump between them; the socket connected is then Qt's.
  for (const QHostAddress& address : addresses) {
    sockaddr_storage where{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
      auto* six = reinterpret_cast<sockaddr_in6*>(&where);
      six->sin6_family = AF_INET6;
      six->sin6_port = htons(url_->port);
      const Q_IPV6ADDR bytes = address.toIPv6Address();
      std::memcpy(&six->sin6_addr, bytes.c, sizeof bytes.c);
      six->sin6_scope_id = address.scopeId().toUInt();
      length = sizeof(sockaddr_in6);
    } else {
      auto* four = reinterpret_cast<sockaddr_in*>(&where);
      four->sin_family = AF_INET;
      four->sin_port = htons(url_->port);
      four->sin_addr.s_addr = htonl(address.toIPv4Address());
      length = sizeof(sockaddr_in);
    }
    const int fd = ::socket(where.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      trouble = NetworkTrouble::Other;
      detail = std::strerror(errno);
      continue;
    }
    int error = ::connect(fd, reinterpret_cast<const sockaddr*>(&where), length) == 0 ? 0 : errno;
    while (error == EINPROGRESS || error == EINTR) {
      pollfd p{fd, POLLOUT, 0};
      const int ready = ::poll(&p, 1, wait::Slice(deadline));
      if (ready > 0) {
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        break;
      }
      if (ready < 0 && errno != EINTR) {
        error = errno;
        break;
      }
      if (wait::Expired(deadline)) {
        ::close(fd);
        Fail(NetworkTroubleText(NetworkTrouble::ConnectTimeout, url_->HostPort(), "", Seconds(boundMs_)));
        return false;
      }
      wait::RunPump();
    }
    if (error == 0) {
      socket_ = std::make_unique<QTcpSocket>();
      if (socket_->setSocketDescriptor(fd, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) return true;
      detail = socket_->errorString().toStdString();
      socket_.reset();
      ::close(fd);
      trouble = NetworkTrouble::Other;
      continue;
    }
    ::close(fd);
    switch (error) {
      case ECONNREFUSED: trouble = NetworkTrouble::Refused; break;
      case ENETUNREACH:
      case EHOSTUNREACH: trouble = NetworkTrouble::Unreachable; break;
      case ETIMEDOUT: trouble = NetworkTrouble::ConnectTimeout; break;
      default: trouble = NetworkTrouble::Other; break;
    }
    detail =
        trouble == NetworkTrouble::Refused || trouble == NetworkTrouble::ConnectTimeout ? "" : std::strerror(error);
    if (wait::Expired(deadline)) break;
  }
  Fail(NetworkTroubleText(trouble, url_->HostPort(), detail, Seconds(boundMs_)));
  return false;
}

bool NetworkLine::Negotiate(int baud, const QDeadlineTimer& deadline) {
  netport::LineSettings wanted;
  wanted.baud = static_cast<std::uint32_t>(baud);
  session_ = std::make_unique<ComPortSession>(wanted);
  // A server that ends the connection before the set-up is done (ser2net
  // says "Port already in use" and hangs up) gets its own line, with its
  // words.
  const auto closedAtOnce = [this] {
    error_.clear();
    Fail(NetworkTroubleText(NetworkTrouble::ClosedAtOnce, url_->HostPort(),
                            heard_.empty() ? "" : "o servidor disse: " + Words(heard_), 0));
    return false;
  };
  session_->Start(owed_);
  if (!SendOwed()) return IsOpen() ? false : closedAtOnce();
  // The server's answers, until the set-up's purge is answered or the
  // option refused. Data that comes meanwhile is from before any command.
  negotiating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{negotiating_};
  for (;;) {
    const auto comPort = session_->ComPort();
    if (comPort == ComPortSession::Option::Refused) break;
    if (comPort == ComPortSession::Option::Agreed && session_->SetUpAnswered()) break;
    bool ended = false;
    const long got = ReadRaw(raw_.data(), raw_.size(), deadline, ended);
    if (got < 0) return ended ? closedAtOnce() : false;
    if (got > 0) {
      Hear(raw_.data(), static_cast<std::size_t>(got));
      if (!SendOwed()) return IsOpen() ? false : closedAtOnce();
      continue;
    }
    if (wait::Expired(deadline)) break;
  }
  if (!session_->ServerSpoke()) {
    Fail(NetworkTroubleText(NetworkTrouble::NoNegotiation, url_->HostPort(), "", Seconds(boundMs_)));
    return false;
  }
  const std::string& url = device_;
  if (session_->ComPort() != ComPortSession::Option::Agreed) {
    NoticeOnce(url, url +
                        ": o servidor não aceitou o controle da porta (RFC 2217): a velocidade, o formato "
                        "e as linhas do modem ficam como ele os tem, e o DSR não é esperado");
    return true;
  }
  if (session_->AllSettingsAnswered() && !(session_->Granted() == wanted)) {
    Fail("o servidor não aceitou " + SettingsText(wanted) + " (respondeu " + SettingsText(session_->Granted()) + ")");
    return false;
  }
  if (!session_->DtrOn())
    NoticeOnce(url, url +
                        ": o servidor não confirmou o DTR (um dispositivo sem linhas de modem, como um "
                        "pseudoterminal): o DSR não é esperado");
  return true;
}

std::size_t NetworkLine::Decode(const char* bytes, std::size_t size, char* into) {
  return session_->Receive(bytes, size, into, owed_);
}

void NetworkLine::Hear(const char* bytes, std::size_t size) {
  std::array<char, sizeof raw_> data{};
  const std::size_t kept = Decode(bytes, std::min(size, data.size()), data.data());
  heard_.append(data.data(), std::min(kept, kHeardChars - std::min(kHeardChars, heard_.size())));
}

void NetworkLine::HearLeft() {
  if (!socket_ || !session_) return;
  // Qt's buffer, then the socket's, until nothing is left or enough is heard.
  const int fd = static_cast<int>(socket_->socketDescriptor());
  std::array<char, sizeof raw_> bytes{};
  while (heard_.size() < kHeardChars) {
    long got = -1;
    if (socket_->bytesAvailable() > 0)
      got = static_cast<long>(socket_->read(bytes.data(), static_cast<qint64>(bytes.size())));
    else if (fd >= 0)
      got = static_cast<long>(::recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT));
    if (got <= 0) break;
    Hear(bytes.data(), static_cast<std::size_t>(got));
  }
}

long NetworkLine::ReadRaw(char* into, std::size_t room, const QDeadlineTimer& deadline, bool& ended) {
  ended = false;
  // Qt's buffer first: an event loop may have read ahead of us.
  if (socket_->bytesAvailable() > 0) return static_cast<long>(socket_->read(into, static_cast<qint64>(room)));
  const int fd = Descriptor();
  if (fd < 0) {
    // Qt saw the connection end in an event loop.
    ended = true;
    GoneAway();
    return -1;
  }
  short revents = 0;
  const int ready = WaitReadable(fd, deadline, revents);
  if (ready <= 0) return ready;
  const ssize_t got = ::recv(fd, into, room, 0);
  if (got > 0) return static_cast<long>(got);
  const int error = got < 0 ? errno : 0;
  if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) return 0;
  if (got == 0 || GoneErrno(error)) {
    ended = true;
    GoneAway();
    return -1;
  }
  Fail(std::string("falha ao ler: ") + std::strerror(error));
  return -1;
}

long NetworkLine::Read(char* into, std::size_t room, const QDeadlineTimer& deadline) {
  bool ended = false;
  if (!session_) return ReadRaw(into, room, deadline, ended);
  const long got = ReadRaw(raw_.data(), std::min(room, raw_.size()), deadline, ended);
  if (got <= 0) return got;
  const std::size_t kept = Decode(raw_.data(), static_cast<std::size_t>(got), into);
  if (!owed_.empty() && !SendOwed()) return -1;
  return static_cast<long>(kept);
}

bool NetworkLine::SendAll(std::string_view bytes, const QDeadlineTimer& deadline, bool& anySent) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const int fd = Descriptor();
    if (fd < 0) {
      GoneAway();
      return false;
    }
    // MSG_NOSIGNAL: a connection the server closed is an error here, never
    // a SIGPIPE that ends the program.
    const ssize_t put = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
      anySent = true;
      continue;
    }
    const int error = put < 0 ? errno : 0;
    if (put < 0 && error == EINTR) continue;
    if (put < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, wait::Slice(deadline)) > 0) continue;
      if (wait::Expired(deadline)) {
        Fail("o comando não saiu em " + WaitText());
        return false;
      }
      wait::RunPump();
      continue;
    }
    if (GoneErrno(error)) {
      GoneAway();
    } else {
      Fail(std::string("falha ao escrever: ") + std::strerror(error));
    }
    return false;
  }
  return true;
}

bool NetworkLine::SendOwed() {
  if (owed_.empty()) return true;
  bool anySent = false;
  const QDeadlineTimer deadline(TimeoutMs());
  const bool whole = SendAll(owed_, deadline, anySent);
  owed_.clear();
  return whole;
}

bool NetworkLine::Handshake(LineHandshake handshake) {
  if (!session_) return true;  // tcp://: as a pseudo-terminal, nothing to set or wait for
  session_->RequestFlowControl(handshake == LineHandshake::XonXoff, owed_);
  if (!SendOwed()) return false;
  if (handshake != LineHandshake::DsrDtr || !session_->DtrOn() || session_->Dsr()) return true;
  // The printer's DSR, as the server reports it; data that comes meanwhile
  // is from before this command.
  const QDeadlineTimer deadline(TimeoutMs());
  std::array<char, 512> data{};
  while (!session_->Dsr()) {
    if (wait::Expired(deadline)) {
      Fail("a impressora não ativou o DSR em " + WaitText());
      return false;
    }
    if (Read(data.data(), data.size(), deadline) < 0) return false;
  }
  return true;
}

bool NetworkLine::Write(std::string_view command, bool& anySent) {
  const QDeadlineTimer deadline(TimeoutMs());
  if (!session_) return SendAll(command, deadline, anySent);
  // The command behind whatever the session still owes, 0xFF doubled.
  outgoing_.assign(owed_);
  owed_.clear();
  ComPortSession::AppendData(command, outgoing_);
  return SendAll(outgoing_, deadline, anySent);
}

bool NetworkLine::TransportInput() { return socket_ && socket_->bytesAvailable() > 0; }

bool NetworkLine::DropTransportInput() {
  // What Qt read ahead and what the system holds now, read and let go
  // (through the session, whose state follows every byte); at most a bound,
  // never a stream's end.
  std::array<char, 512> data{};
  while (socket_->bytesAvailable() > 0) {
    const qint64 got = socket_->read(raw_.data(), static_cast<qint64>(raw_.size()));
    if (got <= 0) break;
    if (session_) Decode(raw_.data(), static_cast<std::size_t>(got), data.data());
  }
  for (std::size_t dropped = 0; dropped < kMaxDroppedAtOnce;) {
    const int fd = Descriptor();
    if (fd < 0) {
      GoneAway();
      return false;
    }
    const ssize_t got = ::recv(fd, raw_.data(), raw_.size(), MSG_DONTWAIT);
    if (got > 0) {
      if (session_) Decode(raw_.data(), static_cast<std::size_t>(got), data.data());
      dropped += static_cast<std::size_t>(got);
      continue;
    }
    const int error = got < 0 ? errno : 0;
    if (got < 0 && error == EINTR) continue;
    if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK)) break;
    if (got == 0 || GoneErrno(error)) {
      GoneAway();
      return false;
    }
    Fail(std::string("falha ao ler: ") + std::strerror(error));
    return false;
  }
  return SendOwed();
}

}  // namespace ecf::serial
