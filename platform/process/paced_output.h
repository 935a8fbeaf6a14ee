// Lines for an output that a log follows as they come, without a write to
// the system for each: lines gather and go out together once the oldest
// of them is `pace` old (checked as the next one is given), or at once on
// Flush(). A program that waits calls Flush() while it waits (ecfctl run:
// from the serial line's wait pump, which runs only when a wait lasts), so
// a line never waits behind a slow step, and a run of fast steps costs one
// write a pace instead of one a step. No thread of its own: a thread more
// in the process changes where the scheduler puts the two ends of the line.
#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace ecf {

class PacedOutput {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit PacedOutput(
      std::FILE* out, std::chrono::milliseconds pace = std::chrono::milliseconds(50),
      Clock clock = [] { return std::chrono::steady_clock::now(); });
  ~PacedOutput();  // writes out what is left
  PacedOutput(const PacedOutput&) = delete;
  PacedOutput& operator=(const PacedOutput&) = delete;

  // `text` and a line end.
  void Line(std::string_view text);
  // Writes out at once what was given.
  void Flush();
  // The errno of the first write that failed (a closed pipe, a full disk),
  // or 0; what was given after it is dropped.
  int Failure() const { return failure_; }

 private:
  std::FILE* out_;
  std::chrono::milliseconds pace_;
  Clock clock_;
  std::string pending_;  // given, not yet written
  int failure_ = 0;
  std::chrono::steady_clock::time_point oldest_;  // when the first pending line was given
};

}  // namespace ecf
