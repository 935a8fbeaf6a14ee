#include "script/report.h"

#include <charconv>
#include <cstring>

#include "protocol/line_text.h"

namespace ecf::script {
namespace {

// A number's digits in `room`.
std::string_view Digits(long long number, char (&room)[24]) {
  return std::string_view(room, static_cast<std::size_t>(std::to_chars(room, room + sizeof room, number).ptr - room));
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
  const std::string_view parts[] = {Digits(step.number, numberRoom),
                                    " ",
                                    step.file,
                                    ":",
                                    Digits(step.line, lineRoom),
                                    " ",
                                    step.sent,
                                    " -> ",
                                    step.reply,
                                    " ",
                                    Digits(step.ms, msRoom),
                                    step.ok ? " ms ok" : " ms FAIL",
                                    step.expected.empty() ? "" : " ",
                                    step.expected};
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  out.resize(size);
  char* at = out.data();
  for (const std::string_view part : parts) {
    if (part.empty()) continue;  // a view of nothing may point nowhere
    std::memcpy(at, part.data(), part.size());
    at += part.size();
  }
  // What the printer or the link said may hold anything: it shows escaped.
  if (!step.ok && !step.why.empty()) AppendTerminalText(step.why, out.append(": "));
}

std::string SummaryLine(int passed, int failed) {
  return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

}  // namespace ecf::script
