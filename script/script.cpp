#include "script/script.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "protocol/formatters.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"
#include "script/escapes.h"

namespace ecf::script {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A reduction number of up to four digits, as the command carries it.
bool ReductionField(const std::string& text, std::string& field) {
  if (!IsDigits(text) || text.size() > 4) return false;
  field = PreencheZeros(text, 4);
  return true;
}

// DDMMYY or DD/MM/YYYY into DDMMYY.
bool DateField(const std::string& text, std::string& field) {
  if (IsDigits(text) && text.size() == 6) {
    if (!ParseDate(text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4, 2))) return false;
    field = text;
    return true;
  }
  if (text.size() != 10 || !ParseDate(text)) return false;
  field = text.substr(0, 2) + text.substr(3, 2) + text.substr(8, 2);
  return true;
}

bool StatusText(const std::string& text) {
  if (text.empty() || (text[0] != '+' && text[0] != '-' && text[0] != ']')) return false;
  if (text.size() == 1) return true;
  if (text.size() != 5) return false;
  for (std::size_t i = 1; i < 5; ++i)
    if (!std::isalnum(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

class Parser {
 public:
  Parser(const std::string& file) { result_.script.file = file; }

  void Line(int number, std::string_view text) {
    line_ = number;
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    if (start == text.size() || text[start] == '#') return;
    const std::string_view source = text.substr(start);
    if (!IsValidUtf8(source)) return Error("the line is not UTF-8");
    std::size_t wordEnd = 0;
    while (wordEnd < source.size() && !IsBlank(source[wordEnd])) ++wordEnd;
    const std::string word(source.substr(0, wordEnd));
    std::size_t restStart = wordEnd;
    while (restStart < source.size() && IsBlank(source[restStart])) ++restStart;
    const std::string_view restView = source.substr(restStart);
    if (word == "expect") return Expect(std::string(restView));
    const std::string rest(restView);

    Step step;
    step.line = number;
    step.source = source;
    canExpect_ = false;
    if (IsDigits(word)) {
      step.kind = StepKind::Command;
      step.number = word;
      std::string error;
      if (!SplitActions(rest, step.actions, error)) return Error(error);
    } else if (word == "raw") {
      step.kind = StepKind::Raw;
      // The text starts after the one blank that follows "raw".
      const std::string_view text = wordEnd < source.size() ? source.substr(wordEnd + 1) : std::string_view();
      if (text.empty()) return Error("raw needs the text to send");
      std::string error;
      if (!DecodeRaw(text, step.bytes, error)) return Error(error);
    } else if (word == "capture") {
      if (!Capture(rest, step)) return;
    } else if (word == "port") {
      step.kind = StepKind::Port;
      if (rest.size() != 1 || rest[0] < '1' || rest[0] > '5') return Error("port takes a number from 1 to 5");
      step.port = rest[0] - '0';
    } else if (word == "handshake") {
      step.kind = StepKind::Handshake;
      if (rest != "dsr" && rest != "xon") return Error("handshake takes dsr or xon");
      step.xonXoff = rest == "xon";
    } else if (word == "--today" || word == "--now") {
      if (!ClockLine(std::string(source), step)) return;
    } else {
      return Error("unknown step '" + word + "' (NN, raw, expect, capture, port, handshake, --today, --now)");
    }
    result_.script.steps.push_back(std::move(step));
    canExpect_ = result_.script.steps.back().Exchanges();
  }

  ParseResult Take() { return std::move(result_); }
  void Reserve(std::size_t steps) { result_.script.steps.reserve(steps); }

 private:
  void Error(const std::string& message) {
    result_.errors.push_back({result_.script.file, line_, message});
    canExpect_ = false;
  }

  void Expect(const std::string& rest) {
    if (!canExpect_) return Error("expect must follow a command or raw step");
    Expectation expectation;
    expectation.text = rest;
    if (rest == "silent") {
      expectation.kind = Expectation::Kind::Silent;
    } else if (rest.compare(0, 6, "reply ") == 0 || rest == "reply") {
      expectation.kind = Expectation::Kind::Reply;
      std::size_t at = 5;
      while (at < rest.size() && IsBlank(rest[at])) ++at;
      const std::string pattern = rest.substr(at);
      if (pattern.empty()) return Error("expect reply needs a regular expression");
      try {
        expectation.regex = std::make_shared<const std::regex>(Cp1252FromUtf8(pattern), std::regex::ECMAScript);
      } catch (const std::regex_error& e) {
        return Error("bad regular expression '" + pattern + "': " + e.what());
      }
    } else if (StatusText(rest)) {
      expectation.kind = Expectation::Kind::Status;
      expectation.status = rest;
    } else {
      return Error("expect takes a status (+0000, -0006, +, -, ]), reply REGEX or silent, not '" + rest + "'");
    }
    result_.script.steps.back().expectations.push_back(std::move(expectation));
  }

  bool Capture(const std::string& rest, Step& step) {
    step.kind = StepKind::Capture;
    std::vector<std::string> words;
    std::string error;
    if (!SplitActions(rest, words, error)) return Error(error), false;
    const char kUsage[] = "capture takes 13, 15 START END or 16 START END, then lines N, lines >= N or to FILE";
    if (words.empty()) return Error(kUsage), false;
    std::size_t next = 1;
    if (words[0] == "13") {
      step.readingType = 13;
      step.bytes = CaptureLeituraX();
    } else if ((words[0] == "15" || words[0] == "16") && words.size() >= 3) {
      step.readingType = words[0] == "15" ? 15 : 16;
      std::string start, end;
      const bool byDates = step.readingType == 16;
      const bool ok = byDates ? DateField(words[1], start) && DateField(words[2], end)
                              : ReductionField(words[1], start) && ReductionField(words[2], end);
      if (!ok)
        return Error(byDates ? "capture 16 takes dates DDMMYY or DD/MM/YYYY"
                             : "capture 15 takes reductions of up to four digits"),
               false;
      step.bytes = byDates ? CaptureByDates(start, end) : CaptureByReductions(start, end);
      next = 3;
    } else {
      return Error(kUsage), false;
    }
    while (next < words.size()) {
      if (words[next] == "lines" && next + 1 < words.size()) {
        std::string count = words[next + 1];
        next += 2;
        step.atLeast = false;
        if (count == ">=" && next < words.size()) {
          count = words[next++];
          step.atLeast = true;
        } else if (count.compare(0, 2, ">=") == 0) {
          count = count.substr(2);
          step.atLeast = true;
        }
        if (!IsDigits(count) || count.size() > 9) return Error("lines takes a number of lines"), false;
        step.lines = std::stol(count);
      } else if (words[next] == "to" && next + 1 < words.size()) {
        step.file = words[next + 1];
        next += 2;
      } else {
        return Error(kUsage), false;
      }
    }
    return true;
  }

  bool ClockLine(const std::string& source, Step& step) {
    step.kind = StepKind::Clock;
    std::vector<std::string> words;
    std::string error;
    if (!SplitActions(source, words, error)) return Error(error), false;
    for (std::size_t i = 0; i < words.size(); i += 2) {
      const std::string value = i + 1 < words.size() ? words[i + 1] : std::string();
      if (words[i] == "--today") {
        const auto date = ParseDate(value);
        if (!date || value.size() != 10) return Error("--today takes DD/MM/YYYY, not '" + value + "'"), false;
        step.today = date;
      } else if (words[i] == "--now") {
        const auto time = ParseTime(value);
        if (!time || value.size() != 8) return Error("--now takes HH:MM:SS, not '" + value + "'"), false;
        step.now = time;
      } else {
        return Error("a clock line takes --today DD/MM/YYYY and --now HH:MM:SS, not '" + words[i] + "'"), false;
      }
    }
    return true;
  }

  ParseResult result_;
  int line_ = 0;
  bool canExpect_ = false;
};

}  // namespace

bool SplitActions(std::string_view text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) break;
    std::string word;
    while (i < text.size() && !IsBlank(text[i])) {
      const char c = text[i];
      if (c != '"' && c != '\'') {
        word += c;
        ++i;
        continue;
      }
      const std::size_t open = i++;
      for (;;) {
        if (i >= text.size()) {
          error = std::string("a quote ") + c + " opened at column " + std::to_string(open + 1) + " is not closed";
          return false;
        }
        if (text[i] == c) {
          ++i;
          break;
        }
        if (c == '"' && text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
        word += text[i++];
      }
    }
    words.push_back(std::move(word));
  }
  return true;
}

ParseResult ParseScript(const std::string& text, const std::string& file) {
  Parser parser(file);
  parser.Reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  const std::string_view all(text);
  std::size_t at = all.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a byte order mark some editors write
  int number = 0;
  while (at <= all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (!(end == all.size() && line.empty())) parser.Line(number, line);
    at = end + 1;
  }
  return parser.Take();
}

}  // namespace ecf::script
