#include "platform/serial/line.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/stat.h>
#endif

#include "netport/port_url.h"
#include "platform/serial/network_line.h"
#include "platform/serial/port_errors.h"
#include "platform/serial/serial_line.h"
#include "protocol/line_text.h"

namespace ecf::serial {
namespace {

std::function<int()>& WaitCap() {
  static std::function<int()> cap;
  return cap;
}

std::function<void()>& WaitPump() {
  static std::function<void()> pump;
  return pump;
}
bool pumping = false;  // a wait inside the pump does not pump again

bool Pumps() { return WaitPump() && !pumping; }

std::function<void(const std::string&)>& Notice() {
  static std::function<void(const std::string&)> notice;
  return notice;
}

void NoticeOnStandardError(const std::string& text) {
#ifdef __GLIBC__
  const char* program = program_invocation_short_name;
#else
  const char* program = "talonex";
#endif
  const std::string line = std::string(program) + ": aviso: " + TerminalText(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

namespace wait {

// What is left of a wait: the deadline's time, or less when the program
// has capped its waits.
int Remaining(const QDeadlineTimer& deadline) {
  const int rest = static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
  if (!WaitCap()) return rest;
  const int cap = WaitCap()();
  return cap < 0 ? rest : std::min(rest, cap);
}

bool Expired(const QDeadlineTimer& deadline) { return deadline.hasExpired() || (WaitCap() && WaitCap()() == 0); }

// One slice of a wait of `rest` milliseconds: the rest, or a pump's slice of it.
int SliceOf(int rest) { return Pumps() ? std::min(rest, kWaitPumpSliceMs) : rest; }

// One slice of a wait: the rest of it, or a pump's slice of it.
int Slice(const QDeadlineTimer& deadline) { return SliceOf(Remaining(deadline)); }

void RunPump() {
  if (!Pumps()) return;
  pumping = true;
  WaitPump()();
  pumping = false;
}

}  // namespace wait

void SetWaitPump(std::function<void()> pump) { WaitPump() = std::move(pump); }
void SetWaitCap(std::function<int()> cap) { WaitCap() = std::move(cap); }
void SetLineNotice(std::function<void(const std::string&)> notice) { Notice() = std::move(notice); }

void NoticeOnce(const std::string& port, const std::string& text) {
  static std::mutex mutex;
  static std::set<std::string> told;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!told.insert(DeviceIdentity(port) + "\n" + text).second) return;
  }
  if (Notice())
    Notice()(text);
  else
    NoticeOnStandardError(text);
}

std::string DeviceIdentity(const std::string& device) {
  if (netport::IsPortUrl(device)) {
    const auto url = netport::ParsePortUrl(device);
    return url ? url->Text() : device;
  }
#ifdef Q_OS_UNIX
  struct stat info {};
  if (::stat(device.c_str(), &info) == 0)
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_rdev);
#endif
  return device;
}

std::unique_ptr<Line> MakeLine(const std::string& device) {
  if (netport::IsPortUrl(device)) return std::make_unique<NetworkLine>();
  return std::make_unique<SerialLine>();
}

Line::Line() = default;
Line::~Line() = default;

void Line::SetTimeoutSeconds(int seconds) { timeoutMs_ = seconds <= 0 ? kMinimumWaitMs : seconds * 1000; }

std::string Line::WaitText() const {
  const int ms = timeoutMs_;
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

void Line::Fail(const std::string& reason) { error_ = device_ + ": " + reason; }

std::string Line::GoneText(const std::string& device) const { return PortTroubleText(PortTrouble::WentAway, device); }

std::string Line::NotOpenText() const {
  return goneDevice_.empty() ? "nenhuma porta está aberta" : GoneText(goneDevice_) + "; abra a porta de novo";
}

void Line::BeginOpen(const std::string& device) {
  Close();
  error_.clear();
  goneDevice_.clear();
  device_ = device;
  unsettled_ = false;
  replyPending_ = false;
  answered_ = false;
  inputFrom_ = inputTo_ = 0;
}

void Line::GoneAway() {
  error_ = GoneText(device_);
  goneDevice_ = device_;
  inputFrom_ = inputTo_ = 0;
  Close();
}

bool Line::Send(std::string_view command, LineHandshake handshake) {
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
  if (unsettled_ || inputFrom_ < inputTo_ || TransportInput()) {
    inputFrom_ = inputTo_ = 0;
    if (!DropTransportInput()) return false;
  }
  if (!Handshake(handshake)) return false;
  bool anySent = false;
  const bool whole = Write(command, anySent);
  if (anySent) {
    // Until its reply has been read whole, the line is not settled.
    unsettled_ = true;
    replyPending_ = true;
  }
  return whole;
}

const LineReply& Line::Finish(ReplyStatus status) {
  reply_.status = status;
  reply_.droppedChars = assembler_.DroppedChars();
  assembler_.HandTextTo(reply_.text);
  return reply_;
}

const LineReply& Line::Receive() {
  assembler_.Reset();
  if (!IsOpen()) {
    error_ = NotOpenText();
    return Finish(ReplyStatus::Failed);
  }
  error_.clear();
  replyPending_ = false;
  // The one read of the clock a reply that comes at once costs.
  const QDeadlineTimer deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_),
                                Qt::PreciseTimer);
  freshDeadline_ = &deadline;
  struct Stale {
    const QDeadlineTimer*& fresh;
    ~Stale() { fresh = nullptr; }
  } stale{freshDeadline_};
  while (!assembler_.Complete()) {
    if (inputFrom_ == inputTo_) {
      // One copy off the port into the line's own buffer.
      const long got = Read(input_.data(), input_.size(), deadline);
      if (got < 0) {
        // The port went away or failed: what arrived before is kept.
        Finish(ReplyStatus::Failed);
        if (IsOpen()) reply_.droppedChars = 0;
        return reply_;
      }
      if (got == 0) {
        if (wait::Expired(deadline)) break;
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
    answered_ = true;
    return Finish(ReplyStatus::Complete);
  }
  if (assembler_.ReceivedChars() == 0) {
    Fail(SilenceText());
    return Finish(ReplyStatus::Silent);
  }
  Fail("a resposta não terminou com \"}\" em " + WaitText() + " (" + std::to_string(assembler_.ReceivedChars()) +
       " caracteres chegaram)");
  return Finish(ReplyStatus::Unterminated);
}

int Line::ReadSlice(const QDeadlineTimer& deadline) {
  if (&deadline != freshDeadline_) return wait::Slice(deadline);
  freshDeadline_ = nullptr;
  int rest = timeoutMs_;
  if (WaitCap()) {
    const int cap = WaitCap()();
    if (cap >= 0) rest = std::min(rest, cap);
  }
  return wait::SliceOf(rest);
}

#ifdef Q_OS_UNIX
int Line::WaitReadable(int fd, const QDeadlineTimer& deadline, short& revents) {
  pollfd p{fd, POLLIN, 0};
  const int ready = ::poll(&p, 1, ReadSlice(deadline));
  revents = p.revents;
  if (ready < 0) {
    if (errno == EINTR) return 0;
    Fail(std::string("falha ao ler: ") + std::strerror(errno));
    return -1;
  }
  if (ready == 0) {
    // A slice ran out before the deadline: the window gets its turn.
    if (!wait::Expired(deadline)) wait::RunPump();
    return 0;
  }
  return 1;
}
#endif

std::string Line::SilenceText() const { return "sem resposta em " + WaitText(); }

const LineReply& Line::Exchange(std::string_view command, LineHandshake handshake) {
  if (!Send(command, handshake)) {
    assembler_.Reset();
    return Finish(ReplyStatus::Failed);
  }
  return Receive();
}

}  // namespace ecf::serial
