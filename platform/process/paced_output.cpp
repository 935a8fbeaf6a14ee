#include "platform/process/paced_output.h"

namespace ecf {

PacedOutput::PacedOutput(std::FILE* out, std::chrono::milliseconds pace)
    : out_(out), pace_(pace), thread_([this] { Pace(); }) {}

PacedOutput::~PacedOutput() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
  Flush();
}

void PacedOutput::Line(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool wasEmpty = pending_.empty();
  pending_.append(text).push_back('\n');
  if (wasEmpty) wake_.notify_one();
}

void PacedOutput::Flush() { WriteOut(); }

// Takes what is pending and writes it without holding up Line(); `writing_`
// (always taken before `mutex_`) keeps two writes in the order given.
void PacedOutput::WriteOut() {
  std::lock_guard<std::mutex> order(writing_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    writing_buffer_.clear();
    writing_buffer_.swap(pending_);
  }
  if (writing_buffer_.empty()) return;
  std::fwrite(writing_buffer_.data(), 1, writing_buffer_.size(), out_);
  std::fflush(out_);
}

void PacedOutput::Pace() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !pending_.empty() || stop_; });
    if (stop_) return;
    // Lets the lines of the next moments gather, then writes them at once.
    wake_.wait_for(lock, pace_, [this] { return stop_; });
    lock.unlock();
    WriteOut();
    lock.lock();
  }
}

}  // namespace ecf
