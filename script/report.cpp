#include "script/report.h"

namespace ecf::script {

std::string FormatStepLine(const StepLine& step) {
  std::string line = std::to_string(step.number) + " " + step.file + ":" + std::to_string(step.line) + " " +
                     step.sent + " -> " + step.reply + " " + std::to_string(step.ms) + " ms " +
                     (step.ok ? "ok" : "FAIL");
  if (!step.expected.empty()) line += " " + step.expected;
  if (!step.ok && !step.why.empty()) line += ": " + step.why;
  return line;
}

std::string SummaryLine(int passed, int failed) {
  return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

}  // namespace ecf::script
