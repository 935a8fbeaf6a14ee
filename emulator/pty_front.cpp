// The printer on a pseudo-terminal: one thread reads commands from the
// master side, answers them (paced like a serial line when asked) and logs
// them; the peer opens the slave side like any serial device.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "emulator/fronts.h"
#include "emulator/pseudo_terminal.h"
#include "emulator/replies.h"
#include "protocol/frames.h"

namespace ecf::emu {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Longest wait before a thread that cannot make progress (a hung-up device,
// a peer that reads nothing) looks at its stop flag again. An idle printer
// does not poll: it sleeps on the device and on its wake-up pipe.
constexpr int kPollMillis = 50;
constexpr char kXon = 0x11, kXoff = 0x13;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// One line per command: ESC, CR and LF drawn visibly.
std::string LogLine(const std::string& command) {
  std::string shown = ShowEscape(command);
  std::string out;
  for (char c : shown) {
    if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>";
    else
      out += c;
  }
  return out;
}

}  // namespace

struct PtyFront::Impl {
  mutable std::mutex printerLock;  // the thread handles commands under it; tests read under it
  EmulatedPrinter printer;
  PtyOptions options;
  int master = -1;
  int slave = -1;  // kept open so that the master does not see a hang-up between peers
  std::string device;
  std::string error;
  std::ofstream log;
  std::thread thread;
  std::atomic<bool> stop{false};
  int wake[2] = {-1, -1};  // written by Stop and Hangup: the thread wakes at once

  void Run();
  void Answer(const std::string& command, SteadyClock::time_point firstByte);
  void Write(const std::string& reply, SteadyClock::time_point firstByte, std::size_t commandBytes);
  bool WriteSome(const char* data, std::size_t size);
  void Log(const std::string& line);
  bool Wait(short events, int timeoutMillis);
  void JoinThread();
  void CloseDevice();
};

void PtyFront::Impl::Log(const std::string& line) {
  if (!log.is_open()) return;
  log << line << '\n';
  log.flush();
}

void PtyFront::Impl::Run() {
  std::string command;
  bool overflowed = false;
  std::size_t dropped = 0;
  SteadyClock::time_point firstByte{};
  char buffer[1024];
  while (!stop.load()) {
    pollfd p[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
    const int ready = poll(p, 2, -1);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0 || (p[1].revents & POLLIN)) continue;
    if (p[0].revents & (POLLERR | POLLNVAL)) break;
    if (!(p[0].revents & POLLIN)) {
      // A hang-up with no data: nothing to read until a peer opens the device again.
      Wait(0, kPollMillis);
      continue;
    }
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR || errno == EIO)) continue;
    if (got <= 0) continue;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (c == kXon || c == kXoff) continue;  // flow control of a peer in Xon/Xoff mode
      if (command.empty() && !overflowed) firstByte = SteadyClock::now();
      if (c == '}') {
        if (overflowed) {
          Log("<" + std::to_string(dropped + command.size() + 1) + " bytes without \"}\" dropped>");
          Write(ErrorReply(Err::BadLayout), SteadyClock::now(), 0);
        } else {
          command += c;
          Answer(command, firstByte);
        }
        command.clear();
        overflowed = false;
        dropped = 0;
      } else if (command.size() >= kPtyCommandLimit) {
        overflowed = true;
        dropped += command.size() + 1;
        command.clear();
      } else {
        command += c;
      }
    }
  }
}

void PtyFront::Impl::Answer(const std::string& command, SteadyClock::time_point firstByte) {
  Log(LogLine(command));
  std::optional<std::string> reply;
  {
    const std::lock_guard<std::mutex> hold(printerLock);
    reply = printer.Handle(command);
  }
  if (reply) Write(*reply, firstByte, command.size());
}

bool PtyFront::Impl::WriteSome(const char* data, std::size_t size) {
  while (size > 0 && !stop.load()) {
    const ssize_t put = write(master, data, size);
    if (put > 0) {
      data += put;
      size -= static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    Wait(POLLOUT, kPollMillis);
  }
  return size == 0;
}

// At a baud rate each byte takes 10 bit times: the command's bytes arrive
// one after the other, and reply byte k leaves no earlier than k byte times
// after the command's last one. Bytes are written in slices of about two
// milliseconds, each when its last byte is due.
void PtyFront::Impl::Write(const std::string& reply, SteadyClock::time_point firstByte, std::size_t commandBytes) {
  if (options.baud <= 0) {
    WriteSome(reply.data(), reply.size());
    return;
  }
  const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / options.baud);
  const SteadyClock::time_point commandEnd =
      firstByte + std::chrono::duration_cast<SteadyClock::duration>(byteTime * static_cast<long long>(commandBytes));
  const SteadyClock::time_point start = std::max(SteadyClock::now(), commandEnd);
  const std::size_t slice = std::max<std::size_t>(1, static_cast<std::size_t>(options.baud) / 10 / 500);
  std::size_t written = 0;
  while (written < reply.size() && !stop.load()) {
    const std::size_t upTo = std::min(reply.size(), written + slice);
    const SteadyClock::time_point due =
        start + std::chrono::duration_cast<SteadyClock::duration>(byteTime * static_cast<long long>(upTo));
    for (auto now = SteadyClock::now(); now < due && !stop.load(); now = SteadyClock::now())
      std::this_thread::sleep_for(std::min<SteadyClock::duration>(due - now, std::chrono::milliseconds(kPollMillis)));
    if (!WriteSome(reply.data() + written, upTo - written)) return;
    written = upTo;
  }
}

// Waits for `events` on the device (none: only for the time to pass), at
// most timeoutMillis, and returns at once when Stop or Hangup asks.
bool PtyFront::Impl::Wait(short events, int timeoutMillis) {
  pollfd p[2] = {{wake[0], POLLIN, 0}, {events ? master : -1, events, 0}};
  return poll(p, 2, timeoutMillis) > 0 && (p[1].revents & events);
}

void PtyFront::Impl::JoinThread() {
  stop.store(true);
  if (wake[1] >= 0) {
    const char c = 0;
    while (write(wake[1], &c, 1) < 0 && errno == EINTR) {
    }
  }
  if (thread.joinable()) thread.join();
}

void PtyFront::Impl::CloseDevice() {
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
  master = slave = -1;
  for (int& fd : wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

PtyFront::PtyFront() : impl_(std::make_unique<Impl>()) {}

PtyFront::~PtyFront() { Stop(); }

bool PtyFront::Start(const PtyOptions& options) {
  Impl& d = *impl_;
  if (d.thread.joinable() || d.master >= 0) {
    d.error = "a impressora emulada já está rodando em " + d.device;
    return false;
  }
  d.error.clear();
  d.options = options;
  {
    const std::lock_guard<std::mutex> hold(d.printerLock);
    d.printer = EmulatedPrinter(options.printer, options.faults);
  }
  PseudoTerminal pty;
  if (std::string error = OpenPseudoTerminal(pty); !error.empty()) {
    d.error = error;
    return false;
  }
  d.master = pty.master;
  d.slave = pty.slave;
  d.device = pty.device;
  if (pipe2(d.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    d.error = Errno("não foi possível criar o pipe de despertar");
    d.wake[0] = d.wake[1] = -1;
    d.CloseDevice();
    return false;
  }

  if (!options.logPath.empty()) {
    d.log.open(options.logPath, std::ios::app | std::ios::binary);
    if (!d.log.is_open()) {
      d.error = "não foi possível abrir o arquivo de registro " + options.logPath;
      d.CloseDevice();
      return false;
    }
  }
  if (!options.linkPath.empty()) {
    if (std::string error = MakeLink(options.linkPath, d.device); !error.empty()) {
      d.error = error;
      d.log.close();
      d.CloseDevice();
      return false;
    }
  }
  d.stop.store(false);
  d.thread = std::thread([&d] { d.Run(); });
  return true;
}

void PtyFront::Stop() {
  Impl& d = *impl_;
  d.JoinThread();
  d.CloseDevice();
  if (!d.options.linkPath.empty()) {
    // Only our own link: another front may have taken the path since.
    RemoveOwnLink(d.options.linkPath, d.device);
    d.options.linkPath.clear();
  }
  if (d.log.is_open()) d.log.close();
}

std::string PtyFront::DevicePath() const { return impl_->device; }
std::string PtyFront::Error() const { return impl_->error; }

void PtyFront::Hangup() {
  impl_->JoinThread();
  impl_->CloseDevice();
}

EmulatedPrinter& PtyFront::Printer() { return impl_->printer; }

EmulatedPrinter PtyFront::Snapshot() const {
  const std::lock_guard<std::mutex> hold(impl_->printerLock);
  return impl_->printer;
}

std::vector<std::string> PtyFront::Received() const {
  const std::lock_guard<std::mutex> hold(impl_->printerLock);
  return impl_->printer.Received();
}

bool PtyFront::CouponOpen() const {
  const std::lock_guard<std::mutex> hold(impl_->printerLock);
  return impl_->printer.CouponOpen();
}

bool PtyFront::ReadingRunning() const {
  const std::lock_guard<std::mutex> hold(impl_->printerLock);
  return impl_->printer.ReadingRunning();
}

std::vector<FiscalRecord> PtyFront::FiscalMemory() const {
  const std::lock_guard<std::mutex> hold(impl_->printerLock);
  return impl_->printer.FiscalMemory();
}

}  // namespace ecf::emu
