// The minimal exchange the benchmarks measure against: the device opened
// raw, the command written, the reply read up to its "}". No library, no
// checks beyond the device's own failures.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "protocol/frames.h"

namespace ecf::bench_support {

// The minimal loop: write the command, read the reply up to its "}".
class RawLoop {
 public:
  explicit RawLoop(const std::string& device) {
    fd_ = open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0) return;
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B9600);
    tcsetattr(fd_, TCSANOW, &tio);
  }
  ~RawLoop() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }

  // The reply lands in Reply(); false on a failure of the device. Not
  // inlined, so that callgrind can count it (see docs/benchmarks.md).
  __attribute__((noinline)) bool RoundTrip(const std::string& command) {
    if (write(fd_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) return false;
    length_ = 0;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return false;
      const ssize_t n = read(fd_, reply_ + length_, sizeof reply_ - length_);
      if (n <= 0) return false;
      const void* brace = std::memchr(reply_ + length_, '}', static_cast<std::size_t>(n));
      length_ += static_cast<std::size_t>(n);
      if (brace || length_ == sizeof reply_) return true;
    }
  }
  std::string Reply() const { return std::string(reply_, length_); }

 private:
  int fd_ = -1;
  char reply_[kReplyMaxChars] = {};
  std::size_t length_ = 0;
};

}  // namespace ecf::bench_support
