#include "platform/process/paced_output.h"

namespace ecf {

PacedOutput::PacedOutput(std::FILE* out, std::chrono::milliseconds pace, Clock clock)
    : out_(out), pace_(pace), clock_(std::move(clock)) {}

PacedOutput::~PacedOutput() { Flush(); }

void PacedOutput::Line(std::string_view text) {
  const auto now = clock_();
  if (pending_.empty()) oldest_ = now;
  pending_.append(text).push_back('\n');
  if (now - oldest_ >= pace_) Flush();
}

void PacedOutput::Flush() {
  if (pending_.empty()) return;
  std::fwrite(pending_.data(), 1, pending_.size(), out_);
  std::fflush(out_);
  pending_.clear();
}

}  // namespace ecf
