// Lines for an output that a log follows as they come, without a write to
// the system for each: a line goes out at most `pace` after it was given,
// with every line given in that time, in one write made by a thread of its
// own. A run of fast steps then costs one write a pace instead of one a
// step, and a line never waits behind a slow step.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace ecf {

class PacedOutput {
 public:
  explicit PacedOutput(std::FILE* out, std::chrono::milliseconds pace = std::chrono::milliseconds(50));
  ~PacedOutput();  // writes out what is left
  PacedOutput(const PacedOutput&) = delete;
  PacedOutput& operator=(const PacedOutput&) = delete;

  // `text` and a line end.
  void Line(std::string_view text);
  // Writes out at once what was given (before a message on another output,
  // so that the two keep their order).
  void Flush();

 private:
  void Pace();
  void WriteOut();

  std::FILE* out_;
  std::chrono::milliseconds pace_;
  std::mutex mutex_;
  std::mutex writing_;  // one write at a time, in the order given; taken before mutex_
  std::condition_variable wake_;
  std::string pending_;  // given, not yet written
  std::string writing_buffer_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace ecf
