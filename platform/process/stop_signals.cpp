#include "platform/process/stop_signals.h"

#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace ecf::process {
namespace {

volatile std::sig_atomic_t signalled = 0;
int wakeRead = -1;
int wakeWrite = -1;
bool installed = false;

extern "C" void OnStopSignal(int number) {
  if (signalled != 0) {  // the second one: as if no one had caught it
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  signalled = number;
  if (wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
  }
}

}  // namespace

void CatchStopSignals() {
  if (installed) return;
  installed = true;
  int fds[2];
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

}  // namespace ecf::process
