#include "script/report.h"

#include <charconv>

#include "protocol/line_text.h"

namespace ecf::script {
namespace {

void AppendNumber(std::string& out, long long number) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

std::string FormatStepLine(const StepLine& step) {
  std::string line;
  FormatStepLine(step, line);
  return line;
}

void FormatStepLine(const StepLine& step, std::string& out) {
  out.clear();
  AppendNumber(out, step.number);
  out.append(" ").append(step.file).append(":");
  AppendNumber(out, step.line);
  out.append(" ").append(step.sent).append(" -> ").append(step.reply).append(" ");
  AppendNumber(out, step.ms);
  out.append(" ms ").append(step.ok ? "ok" : "FAIL");
  // What the script and the printer wrote may hold anything: it shows escaped.
  if (!step.expected.empty()) AppendTerminalText(step.expected, out.append(" "));
  if (!step.ok && !step.why.empty()) AppendTerminalText(step.why, out.append(": "));
}

std::string SummaryLine(int passed, int failed) {
  return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

}  // namespace ecf::script
