#include "platform/serial/serial_line.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#endif

#include "platform/serial/port_errors.h"
#include "platform/serial/reply_assembler.h"

namespace ecf::serial {
namespace {

constexpr int kDsrPollMs = 10;

std::function<int()>& WaitCap() {
  static std::function<int()> cap;
  return cap;
}

// What is left of a wait: the deadline's time, or less when the program
// has capped its waits.
int Remaining(const QDeadlineTimer& deadline) {
  const int rest = static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
  if (!WaitCap()) return rest;
  const int cap = WaitCap()();
  return cap < 0 ? rest : std::min(rest, cap);
}

bool Expired(const QDeadlineTimer& deadline) { return deadline.hasExpired() || (WaitCap() && WaitCap()() == 0); }

#ifdef Q_OS_UNIX
// Errors of a device that is no longer there (unplugged, or a pseudo-terminal
// whose other side closed).
bool GoneErrno(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EBADF; }
#endif
std::function<void()>& WaitPump() {
  static std::function<void()> pump;
  return pump;
}
bool pumping = false;  // a wait inside the pump does not pump again

bool Pumps() { return WaitPump() && !pumping; }

void RunWaitPump() {
  if (!Pumps()) return;
  pumping = true;
  WaitPump()();
  pumping = false;
}

// One slice of a wait: the rest of it, or a pump's slice of it.
int Slice(const QDeadlineTimer& deadline) {
  const int rest = Remaining(deadline);
  return Pumps() ? std::min(rest, kWaitPumpSliceMs) : rest;
}

// A slice that ran out before the deadline: the port's time-out error is
// no failure; the pump runs and the wait goes on.
bool SliceRanOut(QSerialPort& port, const QDeadlineTimer& deadline) {
  if (Expired(deadline) || port.error() != QSerialPort::TimeoutError) return false;
  port.clearError();
  RunWaitPump();
  return true;
}

}  // namespace

void SetWaitPump(std::function<void()> pump) { WaitPump() = std::move(pump); }
void SetWaitCap(std::function<int()> cap) { WaitCap() = std::move(cap); }

SerialLine::SerialLine() = default;
SerialLine::~SerialLine() { Close(); }

bool SerialLine::IsOpen() const { return port_ && port_->isOpen(); }

void SerialLine::SetTimeoutSeconds(int seconds) {
  timeoutMs_ = seconds <= 0 ? kMinimumWaitMs : seconds * 1000;
}

std::string SerialLine::WaitText() const {
  const int ms = timeoutMs_;
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

void SerialLine::Fail(const std::string& reason) { error_ = device_ + ": " + reason; }

std::string SerialLine::NotOpenText() const {
  return goneDevice_.empty() ? "nenhuma porta está aberta"
                             : PortTroubleText(PortTrouble::WentAway, goneDevice_) + "; abra a porta de novo";
}

bool SerialLine::Open(const std::string& device, int baud) {
  Close();
  error_.clear();
  goneDevice_.clear();
  device_ = device;
  if (device.empty()) {
    error_ = "nenhum dispositivo indicado";
    return false;
  }
  port_ = std::make_unique<QSerialPort>();
  port_->setPortName(QString::fromStdString(device));
  errno = 0;
  if (!port_->open(QIODevice::ReadWrite)) {
    const int systemErrno = errno;
    error_ = PortErrorMessage(ClassifyPortError(port_->error(), systemErrno), device,
                              port_->errorString().toStdString());
    port_.reset();
    return false;
  }
  if (!TakeDevice()) {
    port_->close();
    port_.reset();
    return false;
  }
  const bool settled = port_->setBaudRate(baud) && port_->setDataBits(QSerialPort::Data8) &&
                       port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
                       port_->setFlowControl(QSerialPort::NoFlowControl);
  if (!settled) {
    error_ = "não foi possível configurar " + std::to_string(baud) + " 8N1 em " + device + " (" +
             port_->errorString().toStdString() + ")";
    port_->close();
    port_.reset();
    return false;
  }
  softwareFlow_ = false;
  unsettled_ = false;
  replyPending_ = false;
  // A pseudo-terminal has no modem lines: raising DTR fails there, and the
  // DSR/DTS handshake then proceeds without waiting.
  modemLines_ = port_->setDataTerminalReady(true);
  port_->clearError();
  port_->clear(QSerialPort::AllDirections);
  port_->clearError();
  return true;
}

bool SerialLine::TakeDevice() {
#ifdef Q_OS_UNIX
  // The lock Qt takes goes by the device's name: a second program that
  // opens the same device by another name (a link, /dev/pts/N beside the
  // name a mapping gave) must be refused all the same, or its commands
  // would land inside this program's reading. TIOCEXCL refuses other
  // openers of the terminal (but the superuser's); the lock on the open
  // device itself refuses every program that asks for it, whatever name it
  // took.
  const int fd = static_cast<int>(port_->handle());
  ::ioctl(fd, TIOCEXCL);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    error_ = PortErrorMessage(PortTrouble::Busy, device_, error == EWOULDBLOCK ? "" : std::strerror(error));
    return false;
  }
#endif
  return true;
}

std::string DeviceIdentity(const std::string& device) {
#ifdef Q_OS_UNIX
  struct stat info {};
  if (::stat(device.c_str(), &info) == 0)
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_rdev);
#endif
  return device;
}

void SerialLine::Close() {
  inputFrom_ = inputTo_ = 0;
  if (port_) {
    if (port_->isOpen()) port_->close();
    port_.reset();
  }
}

bool SerialLine::WentAway() {
  if (!port_ || port_->error() != QSerialPort::ResourceError) return false;
  GoneAway();
  return true;
}

void SerialLine::GoneAway() {
  error_ = PortTroubleText(PortTrouble::WentAway, device_);
  goneDevice_ = device_;
  Close();
}

bool SerialLine::ApplyHandshake(LineHandshake handshake) {
  const bool software = handshake == LineHandshake::XonXoff;
  if (software == softwareFlow_) return true;
  if (!port_->setFlowControl(software ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl)) {
    if (WentAway()) return false;
    Fail("não foi possível ajustar o controle de fluxo: " + port_->errorString().toStdString());
    port_->clearError();
    return false;
  }
  softwareFlow_ = software;
  return true;
}

bool SerialLine::WaitForDsr() {
  if (!modemLines_) return true;
  port_->setDataTerminalReady(true);
  const QDeadlineTimer deadline(timeoutMs_);
  QDeadlineTimer pumpAt(kWaitPumpSliceMs);
  for (;;) {
    const QSerialPort::PinoutSignals lines = port_->pinoutSignals();
    if (port_->error() != QSerialPort::NoError) {
      if (WentAway()) return false;
      port_->clearError();
      return true;  // the lines cannot be read after all: proceed as without them
    }
    if (lines & QSerialPort::DataSetReadySignal) return true;
    if (Expired(deadline)) {
      Fail("a impressora não ativou o DSR em " + WaitText());
      return false;
    }
    QThread::msleep(std::min(kDsrPollMs, Remaining(deadline) + 1));
    if (pumpAt.hasExpired()) {
      RunWaitPump();
      pumpAt.setRemainingTime(kWaitPumpSliceMs);
    }
  }
}

bool SerialLine::Send(std::string_view command, LineHandshake handshake) {
  error_.clear();
  if (!IsOpen()) {
    error_ = NotOpenText();
    return false;
  }
  // A command sent without fetching its reply (the capture tool's interrupt):
  // its reply is taken off the line first, within the time-out, so that it
  // cannot pass for this command's.
  if (replyPending_) {
    Receive();
    error_.clear();
    if (!IsOpen()) return Send(command, handshake);  // gone meanwhile: say so
  }
  // Whatever is still on the line belongs to an earlier exchange: bytes
  // behind a reply's "}", a reply that came after its time-out, the reply to
  // a command whose reply was never fetched. Only then is the line drained,
  // which keeps a clean exchange down to one write, one wait and one read.
  if (unsettled_ || InputWaiting()) {
    DropInput();
    port_->clear(QSerialPort::Input);
    if (WentAway()) return false;
    port_->clearError();
  }

  if (!ApplyHandshake(handshake)) return false;
  if (handshake == LineHandshake::DsrDtr && !WaitForDsr()) return false;

  // Straight to the device when it takes the bytes at once (the usual case);
  // Qt's write buffer and a wait only for what it could not take.
  std::size_t sent = 0;
  if (!WriteNow(command, sent)) return false;
  if (sent > 0) {
    // Until its reply has been read whole, the line is not settled.
    unsettled_ = true;
    replyPending_ = true;
  }
  if (sent == command.size()) return true;
  const qint64 rest = static_cast<qint64>(command.size() - sent);
  if (port_->write(command.data() + sent, rest) != rest) {
    if (WentAway()) return false;
    Fail("falha ao escrever: " + port_->errorString().toStdString());
    port_->clearError();
    return false;
  }
  unsettled_ = true;
  replyPending_ = true;
  port_->flush();
  const QDeadlineTimer deadline(timeoutMs_);
  while (port_->bytesToWrite() > 0) {
    if (port_->waitForBytesWritten(Slice(deadline))) continue;
    if (WentAway()) return false;
    if (SliceRanOut(*port_, deadline)) continue;
    if (Expired(deadline) || port_->error() != QSerialPort::NoError) {
      Fail("o comando não saiu em " + WaitText());
      port_->clearError();
      port_->clear(QSerialPort::Output);
      return false;
    }
  }
  return true;
}

bool SerialLine::WriteNow(std::string_view command, std::size_t& sent) {
  sent = 0;
#ifdef Q_OS_UNIX
  if (port_->bytesToWrite() > 0) return true;  // behind what Qt holds, in order
  const int fd = static_cast<int>(port_->handle());
  while (sent < command.size()) {
    const ssize_t put = ::write(fd, command.data() + sent, command.size() - sent);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      if (GoneErrno(errno)) {
        GoneAway();
      } else {
        Fail(std::string("falha ao escrever: ") + std::strerror(errno));
      }
      return false;
    }
    break;  // the device takes no more now: the rest goes through Qt's buffer
  }
#else
  (void)command;
#endif
  return true;
}

long SerialLine::ReadSome(const QDeadlineTimer& deadline) {
  // Qt's buffer first: an event loop may have read ahead of us.
  const qint64 room = static_cast<qint64>(input_.size());
  if (port_->bytesAvailable() > 0) return static_cast<long>(port_->read(input_.data(), room));
#ifdef Q_OS_UNIX
  const int fd = static_cast<int>(port_->handle());
  pollfd p{fd, POLLIN, 0};
  const int ready = ::poll(&p, 1, Slice(deadline));
  if (ready < 0) return errno == EINTR ? 0 : (Fail(std::string("falha ao ler: ") + std::strerror(errno)), -1);
  if (ready == 0) {
    // A slice ran out before the deadline: the window gets its turn.
    if (!Expired(deadline)) RunWaitPump();
    return 0;
  }
  const ssize_t got = ::read(fd, input_.data(), input_.size());
  if (got > 0) return static_cast<long>(got);
  const int error = got < 0 ? errno : 0;
  if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) return 0;
  if ((got < 0 && GoneErrno(error)) || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    GoneAway();
    return -1;
  }
  if (got < 0) {
    Fail(std::string("falha ao ler: ") + std::strerror(error));
    return -1;
  }
  return 0;
#else
  if (!port_->waitForReadyRead(Slice(deadline))) {
    if (WentAway()) return -1;
    if (SliceRanOut(*port_, deadline)) return 0;
    if (port_->error() != QSerialPort::NoError && !Expired(deadline)) {
      Fail("falha ao ler: " + port_->errorString().toStdString());
      port_->clearError();
      return -1;
    }
    return 0;
  }
  return static_cast<long>(port_->read(input_.data(), room));
#endif
}

bool SerialLine::InputWaiting() { return inputFrom_ < inputTo_ || port_->bytesAvailable() > 0; }

void SerialLine::DropInput() {
  inputFrom_ = inputTo_ = 0;
  port_->skip(port_->bytesAvailable());
}

const LineReply& SerialLine::Finish(ReplyStatus status) {
  reply_.status = status;
  reply_.text.assign(assembler_.Text());
  reply_.droppedChars = assembler_.DroppedChars();
  return reply_;
}

const LineReply& SerialLine::Receive() {
  assembler_.Reset();
  if (!IsOpen()) {
    error_ = NotOpenText();
    return Finish(ReplyStatus::Failed);
  }
  error_.clear();
  replyPending_ = false;
  const QDeadlineTimer deadline(timeoutMs_);
  while (!assembler_.Complete()) {
    if (inputFrom_ == inputTo_) {
      // One copy off the port into the line's own buffer.
      const long got = ReadSome(deadline);
      if (got < 0) {
        // The device went away or failed: what arrived before is kept.
        Finish(ReplyStatus::Failed);
        if (IsOpen()) reply_.droppedChars = 0;
        return reply_;
      }
      if (got == 0) {
        if (Expired(deadline)) break;
        continue;
      }
      inputFrom_ = 0;
      inputTo_ = static_cast<std::size_t>(got);
    }
    // Bytes up to the "}" make the reply; anything behind it stays in front
    // of the port's input.
    inputFrom_ += assembler_.Feed(std::string_view(input_.data() + inputFrom_, inputTo_ - inputFrom_));
  }
  if (assembler_.Complete()) {
    unsettled_ = false;
    return Finish(ReplyStatus::Complete);
  }
  if (assembler_.ReceivedChars() == 0) {
    Fail("sem resposta em " + WaitText());
    return Finish(ReplyStatus::Silent);
  }
  Fail("a resposta não terminou com \"}\" em " + WaitText() + " (" +
       std::to_string(assembler_.ReceivedChars()) + " caracteres chegaram)");
  return Finish(ReplyStatus::Unterminated);
}

const LineReply& SerialLine::Exchange(std::string_view command, LineHandshake handshake) {
  if (!Send(command, handshake)) {
    assembler_.Reset();
    return Finish(ReplyStatus::Failed);
  }
  return Receive();
}

}  // namespace ecf::serial
