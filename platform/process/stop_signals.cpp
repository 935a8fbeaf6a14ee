/*
 * Counts stop signals in a handler that touches only sig_atomic_t flags, a lock-free atomic and a
 * pipe. The first signal records its number and writes a byte to the pipe. The second sets a hurry
 * deadline kHurryMs ahead. The third restores the default action and raises the signal again. The
 * functions after the handler read that state from normal code.
 */
#include "platform/process/stop_signals.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace ecf::process {
namespace {

volatile std::sig_atomic_t signalled = 0;
volatile std::sig_atomic_t received = 0;  // signals so far
// When a hurried stop's waits end, in milliseconds of the monotonic clock; 0: not hurried.
std::atomic<std::int64_t> hurryUntil{0};
// A store made from the handler needs an atomic that takes no lock.
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "set from a signal handler");
int wakeRead = -1;
int wakeWrite = -1;
bool installed = false;

// clock_gettime may be called from a signal handler.
std::int64_t NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // For example, 2 s and 500000000 ns give 2500 ms.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

extern "C" void OnStopSignal(int number) {
  // One count serves SIGINT, SIGTERM and SIGHUP together.
  received = received + 1;
  if (received >= 3) {  // the third one: as if no one had caught it
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  if (received == 2) {
    hurryUntil.store(NowMs() + kHurryMs);
    return;
  }
  signalled = number;
  if (wakeWrite >= 0) {
    const char byte = 1;
    // The pipe is non-blocking, so a full pipe makes this write fail instead of blocking the
    // handler. The result is ignored.
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
  }
}

}  // namespace

void CatchStopSignals() {
  if (installed) return;
  installed = true;
  int fds[2];
  // When pipe fails, both ends stay -1: the handler skips its write and StopSignalFd returns -1.
  if (::pipe(fds) == 0) {
    wakeRead = fds[0];
    wakeWrite = fds[1];
    for (int fd : fds) {
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Calls interrupted by these signals resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

bool StopSignalled() { return signalled != 0; }
int StopSignalNumber() { return signalled; }

const char* StopSignalName() {
  switch (signalled) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "";
  }
}

int StopSignalFd() { return wakeRead; }

int HurryRemainingMs() {
  const std::int64_t until = hurryUntil.load(std::memory_order_relaxed);
  if (until == 0) return -1;
  const std::int64_t left = until - NowMs();
  // Once the deadline has passed this gives 0, never a negative number, so -1 still means only
  // that nothing hurries the stop.
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace ecf::process
