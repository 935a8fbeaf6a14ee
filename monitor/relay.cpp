#include "monitor/relay.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "protocol/frames.h"

namespace ecf::monitor {
namespace {

constexpr char kXon = 0x11, kXoff = 0x13;
// Most bytes held for a side that does not read, before the other side is
// no longer read (nothing is ever dropped).
constexpr std::size_t kMaxPending = 1u << 20;
// How often a stop that finishes an exchange looks whether it was hurried.
constexpr int kFinishSliceMs = 50;
// How long the application's side is left alone after it failed to read.
constexpr int kRestMs = 50;
// How long a stop waits for the application to read the last reply, and
// how often it looks. Bytes written to a pseudo-terminal reach the other
// side's count a moment later (the kernel hands them on asynchronously), so
// the stop always gives them kSettleUs before it trusts a count of none.
constexpr long long kLingerUs = 500'000;
constexpr long long kSettleUs = 20'000;
constexpr int kLingerSliceMs = 2;

long long SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool GoneErrno(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EBADF; }

// What is in passage between the two, as far as a stop must wait for it: a
// command begun and not yet ended, commands sent and not yet answered.
struct Passage {
  bool xonXoff = false;
  bool frameOpen = false;
  int awaiting = 0;

  bool Busy() const { return frameOpen || awaiting > 0; }
  // How many of `size` application bytes belong to the passage when only
  // the frame begun may still go: up to its "}".
  std::size_t FromApplication(const char* data, std::size_t size, bool closingOnly) {
    for (std::size_t i = 0; i < size; ++i) {
      const char c = data[i];
      if (xonXoff && (c == kXon || c == kXoff)) continue;
      if (c == kEsc) {
        frameOpen = true;
      } else if (c == '}' && frameOpen) {
        frameOpen = false;
        ++awaiting;
        if (closingOnly) return i + 1;
      }
    }
    return size;
  }
  void FromPrinter(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
      if (data[i] == '}' && awaiting > 0) --awaiting;
  }
};

// Writes what the device takes now; the rest waits in `pending`. False when
// the device failed (errno set).
bool Forward(int fd, const char* data, std::size_t size, std::string& pending) {
  if (!pending.empty()) {
    pending.append(data, size);
    return true;
  }
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    if (put > 0) {
      data += put;
      size -= static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    break;
  }
  pending.append(data, size);
  return true;
}

bool Drain(int fd, std::string& pending) {
  while (!pending.empty()) {
    const ssize_t put = write(fd, pending.data(), pending.size());
    if (put > 0) {
      pending.erase(0, static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    return put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

}  // namespace

Moment Now() {
  Moment m;
  m.steadyUs = SteadyUs();
  m.wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count();
  return m;
}

void ChunkQueue::Push(Side side, const char* data, std::size_t size, const Moment& at) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    const int s = side == Side::Application ? 0 : 1;
    if (closed_ || bytes_ + size > maxBytes_) {
      skipped_[s] += size;
      return;
    }
    for (int other : {0, 1}) {
      if (skipped_[other] == 0) continue;
      Chunk mark;
      mark.side = other == 0 ? Side::Application : Side::Printer;
      mark.at = at;
      mark.skipped = skipped_[other];
      chunks_.push_back(std::move(mark));
      skipped_[other] = 0;
    }
    chunks_.push_back({side, at, std::string(data, size), 0});
    bytes_ += size;
    wake = waiting_;
  }
  if (wake) ready_.notify_one();
}

bool ChunkQueue::Take(std::vector<Chunk>& out, long long untilUs, bool quiet) {
  std::unique_lock<std::mutex> hold(mutex_);
  if (quiet && !closed_) {
    const auto until = std::chrono::steady_clock::time_point(std::chrono::microseconds(untilUs));
    ready_.wait_until(hold, until, [this] { return closed_; });
  }
  while (chunks_.empty() && !closed_ && !quiet) {
    waiting_ = true;
    if (untilUs < 0) {
      ready_.wait(hold);
    } else {
      const auto until = std::chrono::steady_clock::time_point(std::chrono::microseconds(untilUs));
      if (ready_.wait_until(hold, until) == std::cv_status::timeout) {
        waiting_ = false;
        break;
      }
    }
    waiting_ = false;
  }
  out.clear();
  out.swap(chunks_);
  bytes_ = 0;
  return !(closed_ && out.empty());
}

void ChunkQueue::Close() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

RelayEnd Relay(const RelayOptions& o, ChunkQueue& queue, RelayCounts& counts) {
  Passage passage;
  passage.xonXoff = o.xonXoff;
  std::string toPrinter, toApplication;  // read from one side, not yet taken by the other
  bool stopping = false;
  long long stopAt = 0;
  long long settledAt = 0;  // when a stop found nothing more in passage
  long long restUntil = 0;  // the application's side rests until then
  char buffer[4096];
  std::vector<pollfd> fds;
  auto gone = [](const char* what) {
    RelayEnd end;
    end.why = RelayEnd::Why::PrinterGone;
    end.detail = std::string(what) + ": " + std::strerror(errno);
    return end;
  };

  for (;;) {
    const long long now = SteadyUs();
    int timeoutMs = -1;
    if (stopping) {
      // The exchange in passage finishes, within its time; a hurried stop
      // waits no longer than it allows.
      long long leftUs = stopAt + o.finishUs - now;
      const int hurry = o.hurryMs ? o.hurryMs() : -1;
      if (hurry >= 0) leftUs = std::min<long long>(leftUs, hurry * 1000LL);
      if (!passage.Busy() || leftUs <= 0) {
        Drain(o.printer, toPrinter);
        Drain(o.application, toApplication);
        if (settledAt == 0) settledAt = now;
        const bool unread = leftUs > 0 && toApplication.empty() && o.unreadByApplication &&
                            now - settledAt < kLingerUs && (now - settledAt < kSettleUs || o.unreadByApplication() > 0);
        if (!unread) return {};
        timeoutMs = kLingerSliceMs;
      } else {
        timeoutMs = static_cast<int>(std::min<long long>((leftUs + 999) / 1000, kFinishSliceMs));
      }
    }
    const bool resting = now < restUntil;
    if (resting) timeoutMs = timeoutMs < 0 ? kRestMs : std::min(timeoutMs, kRestMs);

    fds.clear();
    short appEvents = 0;
    if (!resting && toPrinter.size() < kMaxPending && (!stopping || passage.frameOpen)) appEvents |= POLLIN;
    if (!toApplication.empty()) appEvents |= POLLOUT;
    short printerEvents = POLLIN;
    if (toApplication.size() >= kMaxPending) printerEvents = 0;
    if (!toPrinter.empty()) printerEvents |= POLLOUT;
    fds.push_back({appEvents ? o.application : -1, appEvents, 0});
    fds.push_back({o.printer, printerEvents, 0});
    if (!stopping)
      for (int fd : o.stopFds) fds.push_back({fd, POLLIN, 0});

    const int ready = poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      RelayEnd end;
      end.why = RelayEnd::Why::Failed;
      end.detail = std::string("poll: ") + std::strerror(errno);
      return end;
    }
    if (ready == 0) continue;

    bool stopAsked = false;
    for (std::size_t i = 2; i < fds.size(); ++i)
      if (fds[i].revents && !stopping) {
        stopping = stopAsked = true;
        stopAt = SteadyUs();
      }

    // The printer first: a reply on its way goes before anything else.
    const short pr = fds[1].revents;
    if (pr & POLLOUT) {
      if (!Drain(o.printer, toPrinter)) return gone("write");
    }
    if (pr & POLLIN) {
      const ssize_t got = read(o.printer, buffer, sizeof buffer);
      if (got > 0) {
        const Moment at = Now();
        const std::size_t n = static_cast<std::size_t>(got);
        counts.toApplication += n;
        // Nothing the application fails to take stops the relay: its side
        // may be closed until it opens again.
        Forward(o.application, buffer, n, toApplication);
        passage.FromPrinter(buffer, n);
        queue.Push(Side::Printer, buffer, n, at);
      } else if (got == 0 || GoneErrno(errno)) {
        if (got == 0) errno = EIO;
        return gone("read");
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        RelayEnd end;
        end.why = RelayEnd::Why::Failed;
        end.detail = std::string("read: ") + std::strerror(errno);
        return end;
      }
    } else if (pr & (POLLHUP | POLLERR | POLLNVAL)) {
      errno = EIO;
      return gone("poll");
    }

    const short ar = fds[0].revents;
    if (ar & POLLOUT) Drain(o.application, toApplication);
    if (ar & POLLIN) {
      const ssize_t got = read(o.application, buffer, sizeof buffer);
      if (got > 0) {
        const Moment at = Now();
        // A stop lets the command begun go to its "}", and nothing after it.
        const std::size_t n = passage.FromApplication(buffer, static_cast<std::size_t>(got), stopping);
        counts.toPrinter += n;
        if (!Forward(o.printer, buffer, n, toPrinter)) return gone("write");
        queue.Push(Side::Application, buffer, n, at);
      } else if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        restUntil = SteadyUs() + kRestMs * 1000LL;  // no one on the application's side for now
      }
    } else if (ar & (POLLHUP | POLLERR)) {
      restUntil = SteadyUs() + kRestMs * 1000LL;
    }
    if (stopAsked && passage.Busy() && o.finishing) o.finishing();
  }
}

}  // namespace ecf::monitor
