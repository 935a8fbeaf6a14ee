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
#include <termios.h>
#include <unistd.h>

#include <cstring>
#endif

#include "platform/serial/port_errors.h"

namespace ecf::serial {
namespace {

constexpr int kDsrPollMs = 10;

#ifdef Q_OS_UNIX
// Errors of a device that is no longer there (unplugged, or a pseudo-terminal
// whose other side closed).
bool GoneErrno(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EBADF; }
#endif

// A slice that ran out before the deadline: the port's time-out error is
// no failure; the pump runs and the wait goes on.
bool SliceRanOut(QSerialPort& port, const QDeadlineTimer& deadline) {
  if (wait::Expired(deadline) || port.error() != QSerialPort::TimeoutError) return false;
  port.clearError();
  wait::RunPump();
  return true;
}

}  // namespace

SerialLine::SerialLine() = default;
SerialLine::~SerialLine() { Close(); }

bool SerialLine::IsOpen() const { return port_ && port_->isOpen(); }

bool SerialLine::Open(const std::string& device, int baud) {
  BeginOpen(device);
  if (device.empty()) {
    error_ = "nenhum dispositivo indicado";
    return false;
  }
  port_ = std::make_unique<QSerialPort>();
  port_->setPortName(QString::fromStdString(device));
  errno = 0;
  if (!port_->open(QIODevice::ReadWrite)) {
    const int systemErrno = errno;
    error_ =
        PortErrorMessage(ClassifyPortError(port_->error(), systemErrno), device, port_->errorString().toStdString());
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

void SerialLine::Close() {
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
  const QDeadlineTimer deadline(TimeoutMs());
  QDeadlineTimer pumpAt(kWaitPumpSliceMs);
  for (;;) {
    const QSerialPort::PinoutSignals lines = port_->pinoutSignals();
    if (port_->error() != QSerialPort::NoError) {
      if (WentAway()) return false;
      port_->clearError();
      return true;  // the lines cannot be read after all: proceed as without them
    }
    if (lines & QSerialPort::DataSetReadySignal) return true;
    if (wait::Expired(deadline)) {
      Fail("a impressora não ativou o DSR em " + WaitText());
      return false;
    }
    QThread::msleep(std::min(kDsrPollMs, wait::Remaining(deadline) + 1));
    if (pumpAt.hasExpired()) {
      wait::RunPump();
      pumpAt.setRemainingTime(kWaitPumpSliceMs);
    }
  }
}

bool SerialLine::Handshake(LineHandshake handshake) {
  if (!ApplyHandshake(handshake)) return false;
  return handshake != LineHandshake::DsrDtr || WaitForDsr();
}

bool SerialLine::TransportInput() { return port_->bytesAvailable() > 0; }

bool SerialLine::DropTransportInput() {
  port_->skip(port_->bytesAvailable());
  port_->clear(QSerialPort::Input);
  if (WentAway()) return false;
  port_->clearError();
  return true;
}

bool SerialLine::Write(std::string_view command, bool& anySent) {
  // Straight to the device when it takes the bytes at once (the usual case);
  // Qt's write buffer and a wait only for what it could not take.
  std::size_t sent = 0;
  if (!WriteNow(command, sent)) {
    anySent = sent > 0;
    return false;
  }
  anySent = sent > 0;
  if (sent == command.size()) return true;
  const qint64 rest = static_cast<qint64>(command.size() - sent);
  if (port_->write(command.data() + sent, rest) != rest) {
    if (WentAway()) return false;
    Fail("falha ao escrever: " + port_->errorString().toStdString());
    port_->clearError();
    return false;
  }
  anySent = true;
  port_->flush();
  const QDeadlineTimer deadline(TimeoutMs());
  while (port_->bytesToWrite() > 0) {
    if (port_->waitForBytesWritten(wait::Slice(deadline))) continue;
    if (WentAway()) return false;
    if (SliceRanOut(*port_, deadline)) continue;
    if (wait::Expired(deadline) || port_->error() != QSerialPort::NoError) {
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

long SerialLine::Read(char* into, std::size_t room, const QDeadlineTimer& deadline) {
  // Qt's buffer first: an event loop may have read ahead of us.
  if (port_->bytesAvailable() > 0) return static_cast<long>(port_->read(into, static_cast<qint64>(room)));
#ifdef Q_OS_UNIX
  const int fd = static_cast<int>(port_->handle());
  short revents = 0;
  const int ready = WaitReadable(fd, deadline, revents);
  if (ready <= 0) return ready;
  const ssize_t got = ::read(fd, into, room);
  if (got > 0) return static_cast<long>(got);
  const int error = got < 0 ? errno : 0;
  if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) return 0;
  if ((got < 0 && GoneErrno(error)) || (revents & (POLLHUP | POLLERR | POLLNVAL))) {
    GoneAway();
    return -1;
  }
  if (got < 0) {
    Fail(std::string("falha ao ler: ") + std::strerror(error));
    return -1;
  }
  return 0;
#else
  if (!port_->waitForReadyRead(wait::Slice(deadline))) {
    if (WentAway()) return -1;
    if (SliceRanOut(*port_, deadline)) return 0;
    if (port_->error() != QSerialPort::NoError && !wait::Expired(deadline)) {
      Fail("falha ao ler: " + port_->errorString().toStdString());
      port_->clearError();
      return -1;
    }
    return 0;
  }
  return static_cast<long>(port_->read(into, static_cast<qint64>(room)));
#endif
}

}  // namespace ecf::serial
