// The line each step prints and the run's closing line.
#pragma once
#include <string>

namespace ecf::script {

struct StepLine {
  int number = 0;  // counted over the whole run
  std::string file;
  int line = 0;
  std::string sent;   // as shown (escapes, UTF-8)
  std::string reply;  // as shown
  long long ms = 0;
  bool ok = false;
  std::string expected;  // "" for the default rule
  std::string why;       // when it failed
};

// "3 coupon.ecf:7 \e.17} -> .+0000004196} 2 ms ok expect +0000", and on
// failure "... FAIL expect +0000: got -0004".
std::string FormatStepLine(const StepLine& step);

// "N passed, N failed".
std::string SummaryLine(int passed, int failed);

}  // namespace ecf::script
