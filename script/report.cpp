#include "script/report.h"

#include <cstring>

#include "protocol/line_text.h"

namespace ecf::script {
namespace {

// A number's digits at the end of `room`.
std::string_view Digits(long long number, char (&room)[24]) {
  char* const end = room + sizeof room;
  char* at = end;
  unsigned long long left = number < 0 ? 0ULL - static_cast<unsigned long long>(number) : number;
  do {
    *--at = static_cast<char>('0' + left % 10);
    left /= 10;
  } while (left != 0);
  if (number < 0) *--at = '-';
  return std::string_view(at, static_cast<std::size_t>(end - at));
}

// Copies `part` to `at`.
char* Put(char* at, std::string_view part) {
  if (part.empty()) return at;  // a view of nothing may point nowhere
  std::memcpy(at, part.data(), part.size());
  return at + part.size();
}

}  // namespace

std::string FormatStepLine(const StepLine& step) {
  std::string line;
  FormatStepLine(step, line);
  return line;
}

void FormatStepLine(const StepLine& step, std::string& out) {
  // Laid out in one piece in the room `out` already has: a line a step.
  char numberRoom[24], lineRoom[24], msRoom[24];
  const std::string_view number = Digits(step.number, numberRoom);
  const std::string_view line = Digits(step.line, lineRoom);
  const std::string_view ms = Digits(step.ms, msRoom);
  const std::string_view verdict = step.ok ? std::string_view(" ms ok") : std::string_view(" ms FAIL");
  out.resize(number.size() + 1 + step.file.size() + 1 + line.size() + 1 + step.sent.size() + 4 + step.reply.size() + 1 +
             ms.size() + verdict.size() + (step.expected.empty() ? 0 : 1 + step.expected.size()));
  char* at = Put(out.data(), number);
  *at++ = ' ';
  at = Put(at, step.file);
  *at++ = ':';
  at = Put(at, line);
  *at++ = ' ';
  at = Put(at, step.sent);
  at = Put(at, " -> ");
  at = Put(at, step.reply);
  *at++ = ' ';
  at = Put(at, ms);
  at = Put(at, verdict);
  if (!step.expected.empty()) {
    *at++ = ' ';
    Put(at, step.expected);
  }
  // What the printer or the link said may hold anything: it shows escaped.
  if (!step.ok && !step.why.empty()) AppendTerminalText(step.why, out.append(": "));
}

std::string SummaryLine(int passed, int failed) {
  return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

}  // namespace ecf::script
