#include "platform/serial/serial_line.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>
#include <algorithm>
#include <cerrno>

#include "platform/serial/port_errors.h"
#include "platform/serial/reply_assembler.h"

namespace ecf::serial {
namespace {

constexpr int kDsrPollMs = 10;

int Remaining(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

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
  if (deadline.hasExpired() || port.error() != QSerialPort::TimeoutError) return false;
  port.clearError();
  RunWaitPump();
  return true;
}

}  // namespace

void SetWaitPump(std::function<void()> pump) { WaitPump() = std::move(pump); }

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

void SerialLine::Close() {
  if (port_) {
    if (port_->isOpen()) port_->close();
    port_.reset();
  }
}

bool SerialLine::WentAway() {
  if (!port_ || port_->error() != QSerialPort::ResourceError) return false;
  error_ = PortTroubleText(PortTrouble::WentAway, device_);
  goneDevice_ = device_;
  Close();
  return true;
}

bool SerialLine::ApplyHandshake(LineHandshake handshake) {
  const bool software = handshake == LineHandshake::XonXoff;
  if (software == softwareFlow_) return true;
  if (!port_->setFlowControl(software ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl)) {
    if (WentAway()) return false;
    Fail("cannot set the handshake: " + port_->errorString().toStdString());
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
    if (deadline.hasExpired()) {
      Fail("the printer did not raise DSR within " + WaitText());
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
  if (unsettled_ || port_->bytesAvailable() > 0) {
    port_->readAll();
    port_->clear(QSerialPort::Input);
    if (WentAway()) return false;
    port_->clearError();
  }

  if (!ApplyHandshake(handshake)) return false;
  if (handshake == LineHandshake::DsrDtr && !WaitForDsr()) return false;

  if (port_->write(command.data(), static_cast<qint64>(command.size())) != static_cast<qint64>(command.size())) {
    if (WentAway()) return false;
    Fail("cannot write: " + port_->errorString().toStdString());
    port_->clearError();
    return false;
  }
  // Until its reply has been read whole, the line is not settled.
  unsettled_ = true;
  replyPending_ = true;
  // Straight to the device when it takes the bytes at once (the usual case);
  // a wait only for what it could not take.
  port_->flush();
  const QDeadlineTimer deadline(timeoutMs_);
  while (port_->bytesToWrite() > 0) {
    if (port_->waitForBytesWritten(Slice(deadline))) continue;
    if (WentAway()) return false;
    if (SliceRanOut(*port_, deadline)) continue;
    if (deadline.hasExpired() || port_->error() != QSerialPort::NoError) {
      Fail("the command did not go out within " + WaitText());
      port_->clearError();
      port_->clear(QSerialPort::Output);
      return false;
    }
  }
  return true;
}

LineReply SerialLine::Receive() {
  LineReply reply;
  if (!IsOpen()) {
    error_ = NotOpenText();
    return reply;
  }
  error_.clear();
  replyPending_ = false;
  ReplyAssembler assembler;
  const QDeadlineTimer deadline(timeoutMs_);
  char chunk[256];
  while (!assembler.Complete()) {
    if (port_->bytesAvailable() == 0 && !port_->waitForReadyRead(Slice(deadline))) {
      if (WentAway()) {
        // What arrived before the device went is kept.
        reply.text = assembler.Text();
        reply.droppedChars = assembler.DroppedChars();
        return reply;
      }
      if (deadline.hasExpired()) break;
      if (SliceRanOut(*port_, deadline)) continue;
      if (port_->error() != QSerialPort::NoError) {
        Fail("cannot read: " + port_->errorString().toStdString());
        port_->clearError();
        reply.text = assembler.Text();
        return reply;
      }
      continue;
    }
    // Take bytes up to the "}" only; anything behind it stays on the port.
    const qint64 seen = port_->peek(chunk, sizeof chunk);
    if (seen <= 0) continue;
    const std::size_t taken = assembler.Feed(std::string_view(chunk, static_cast<std::size_t>(seen)));
    port_->read(chunk, static_cast<qint64>(taken));
  }
  reply.text = assembler.Text();
  reply.droppedChars = assembler.DroppedChars();
  if (assembler.Complete()) {
    reply.status = ReplyStatus::Complete;
    unsettled_ = false;
  } else if (assembler.ReceivedChars() == 0) {
    reply.status = ReplyStatus::Silent;
    Fail("no reply within " + WaitText());
  } else {
    reply.status = ReplyStatus::Unterminated;
    Fail("the reply did not end with \"}\" within " + WaitText() + " (" +
         std::to_string(assembler.ReceivedChars()) + " characters arrived)");
  }
  return reply;
}

LineReply SerialLine::Exchange(std::string_view command, LineHandshake handshake) {
  if (!Send(command, handshake)) return LineReply{};
  return Receive();
}

}  // namespace ecf::serial
