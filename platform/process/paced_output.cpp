/*
 * Gathers lines in one string and writes them with one fwrite and one fflush once the oldest
 * pending line is a pace old, on Flush, or on destruction.
 */
#include "platform/process/paced_output.h"

#include <cerrno>

namespace ecf {

PacedOutput::PacedOutput(std::FILE* out, std::chrono::milliseconds pace, Clock clock)
    : out_(out), pace_(pace), clock_(std::move(clock)) {}

PacedOutput::~PacedOutput() { Flush(); }

void PacedOutput::Line(std::string_view text) {
  const auto now = clock_();
  // A batch is timed from its first line, so a steady stream still goes out once a pace.
  if (pending_.empty()) oldest_ = now;
  pending_.append(text).push_back('\n');
  if (now - oldest_ >= pace_) Flush();
}

void PacedOutput::Flush() {
  if (pending_.empty()) return;
  // After the first failure nothing more is written; pending text is cleared unwritten.
  if (failure_ == 0) {
    errno = 0;
    if (std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size() || std::fflush(out_) != 0)
      failure_ = errno ? errno : EIO;
  }
  pending_.clear();
}

}  // namespace ecf
