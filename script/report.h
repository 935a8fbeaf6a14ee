// The line each step prints and the run's closing line.
#pragma once
#include <string>
#include <string_view>

namespace ecf::script {

struct StepLine {
  int number = 0;         // counted over the whole run
  std::string_view file;  // as shown: escaped by the caller (see protocol/line_text.h)
  int line = 0;
  std::string_view sent;   // as shown (escapes, UTF-8)
  std::string_view reply;  // as shown
  long long ms = 0;
  bool ok = false;
  std::string_view expected;  // "" for the default rule; as shown: escaped by the caller
  std::string_view why;       // when it failed; escaped here
};

// "3 coupon.ecf:7 \e.17} -> .+0000004196} 2 ms ok expect +0000", and on
// failure "... FAIL expect +0000: got -0004".
std::string FormatStepLine(const StepLine& step);
// The same into `out`, in place of what it held, reusing its room.
void FormatStepLine(const StepLine& step, std::string& out);

// "N passed, N failed".
std::string SummaryLine(int passed, int failed);

}  // namespace ecf::script
