/*
 * Turns script text into steps. StepReader walks the text a line at a time; LineAt finds each
 * line's end and remembers the last line found. Next reads one step line through ReadStepLine,
 * which picks a parser by the line's first word, and then folds the expect lines that follow into
 * that same step, stopping at the next step line. NextBlock cuts out the same span of lines
 * without parsing it, and ReadBlock points the reader at such a span for one call to Next, then
 * puts its position back. Errors are collected with file and line instead of stopping the read,
 * and ParseScript gathers every step of a text at once.
 */
#include "protocol/digits.h"
#include "script/script.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "protocol/frames.h"
#include "protocol/text_cp1252.h"
#include "script/escapes.h"

namespace ecf::script {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A status sign alone ("+", "-" or "]") passes, as does one followed by exactly four ASCII letters
// or digits: "+0000" and "-A1b2" pass, while "+000" and "+00000" fail on their length.
bool StatusText(const std::string& text) {
  if (text.empty() || (text[0] != '+' && text[0] != '-' && text[0] != ']')) return false;
  if (text.size() == 1) return true;
  if (text.size() != 5) return false;
  for (std::size_t i = 1; i < 5; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// A line's text without its indentation.
std::string_view Unindented(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  return line.substr(start);
}

// Testing the first byte before memcmp is a cheap early exit. "expect" must end the line or be
// followed by a blank, so a line such as "expected" is not an expect line; it is read as a step
// word instead.
bool IsExpectLine(std::string_view source) {
  return source.size() >= 6 && source[0] == 'e' && std::memcmp(source.data(), "expect", 6) == 0 &&
         (source.size() == 6 || IsBlank(source[6]));
}

// A line that ends the step before it: neither blank, nor a comment, nor an expect line.
bool StartsStep(std::string_view source) { return !source.empty() && source[0] != '#' && !IsExpectLine(source); }

}  // namespace

// Every field goes back to its default, but strings and vectors are cleared rather than replaced,
// so they keep their room while Next fills the same Step again and again.
void Step::Clear() {
  kind = StepKind::Command;
  line = 0;
  source.clear();
  number.clear();
  actions.clear();
  actionsAt = 0;
  bytes.clear();
  reading = {};
  lines.reset();
  atLeast = false;
  file.clear();
  port = 0;
  xonXoff = false;
  today.reset();
  now.reset();
  expectations.clear();
}

// Only a view of the text is kept. A UTF-8 byte order mark is passed over by starting at_ after
// it, and line_ is not moved, so the first line is still numbered 1.
StepReader::StepReader(std::string_view text, std::string file, bool splitActions)
    : text_(text), file_(std::move(file)), splitActions_(splitActions) {
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;  // a byte order mark some editors write
}

std::string_view StepReader::LineAt(std::size_t at, std::size_t& next) const {
  // The line a block ends at is the next block's first: found once.
  if (at == lastLine_.at) {
    next = lastLine_.next;
    return text_.substr(at, lastLine_.end - at);
  }
  // A line ends at LF, CR LF or a lone CR: an editor that writes CR alone
  // must not make one step of several lines.
  const char* const start = text_.data() + at;
  const std::size_t left = text_.size() - at;
  std::size_t length = left;
  if (const void* lf = std::memchr(start, '\n', left))
    length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
  // The CR search stops at the LF already found, so a CR on a later line cannot cut this one
  // short: "a\r\nb" gives length 1 with next at 3, and "a\rb" gives length 1 with next at 2.
  if (const void* cr = std::memchr(start, '\r', length))
    length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
  const std::size_t end = at + length;
  // Two bytes are skipped only for CR LF. For a last line with no line end, next is size()+1, one
  // past the text, and the callers' at_ < size() tests treat that as the end.
  next =
      end < text_.size() && text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? end + 2 : end + 1;
  lastLine_ = {at, end, next};
  return text_.substr(at, length);
}

bool StepReader::Next(Step& step) {
  bool have = false;  // a step is read, and its expect lines follow
  bool canExpect = false;
  while (at_ < text_.size()) {
    std::size_t next = 0;
    const std::string_view source = Unindented(LineAt(at_, next));
    const bool expect = IsExpectLine(source);
    // This test comes before at_ moves on, so the line that opens the next step stays unread for
    // the following call. Comments and blank lines after a step are used up with that step.
    if (have && StartsStep(source)) return true;  // the next step's line: read it next time
    at_ = next;
    ++line_;
    // NUL is tested before the comment test, so even a comment holding NUL is reported. Clearing
    // canExpect makes any expect line after a bad line an error, rather than attaching it to an
    // earlier step.
    if (source.find('\0') != std::string_view::npos) {
      Error("the line holds a NUL byte (write \\x00 in a raw step)");
      canExpect = false;
      continue;
    }
    if (source.empty() || source[0] == '#') continue;
    if (!IsValidUtf8(source)) {
      Error("the line is not UTF-8");
      canExpect = false;
      continue;
    }
    // rest skips "expect" and the blanks after it. With canExpect false (no step yet, a port,
    // handshake, clock or capture step, or an expectation that failed) the line is reported as an
    // error. The step is still returned with the expectations read so far.
    if (expect) {
      std::size_t rest = 6;
      while (rest < source.size() && IsBlank(source[rest])) ++rest;
      if (!canExpect)
        Error("expect must follow a command or raw step");
      else if (!Expect(source.substr(rest), step))
        canExpect = false;
      continue;
    }
    // have is always false here, because a step line met with have set already returned above. A
    // failing line leaves have false, so the loop goes on to the next step line, which is read
    // into this same cleared step.
    step.Clear();
    step.line = line_;
    if (ReadStepLine(source, step)) {
      have = true;
      canExpect = step.Exchanges();
    } else {
      canExpect = false;
    }
  }
  // True only when the text ran out after a step and its expect lines.
  return have;
}

bool StepReader::NextBlock(std::string_view& block, int& line) {
  // Blank lines and comments read as nothing; one holding a NUL is an
  // error, and starts a block, as does an expect line with no step before it.
  std::size_t next = 0;
  while (at_ < text_.size()) {
    const std::string_view source = Unindented(LineAt(at_, next));
    // A NUL line ends the skipping even when it starts with "#", matching Next, which reports it
    // as an error.
    if ((!source.empty() && source[0] != '#') || source.find('\0') != std::string_view::npos) break;
    at_ = next;
    ++line_;
  }
  if (at_ >= text_.size()) return false;
  const std::size_t start = at_;
  // line_ counts the lines consumed so far, so the block's first line is the one after them.
  line = line_ + 1;
  // The first line is taken whatever it is, so a stray expect line or a NUL line opens a block of
  // its own instead of being skipped.
  LineAt(at_, next);  // the first line whatever it is, then up to the next step's
  do {
    at_ = next;
    ++line_;
  } while (at_ < text_.size() && !StartsStep(Unindented(LineAt(at_, next))));
  block = text_.substr(start, at_ - start);
  return true;
}

// The reader's four position fields are saved and put back afterwards, so NextBlock can go on from
// where it stopped. line_ starts at line - 1 because Next's first ++line_ then gives each error
// its line number in the whole file. lastLine_ is reset because its offsets belong to the outer
// text.
bool StepReader::ReadBlock(std::string_view block, int line, Step& step) {
  const std::string_view text = text_;
  const std::size_t at = at_;
  const int lineNow = line_;
  const FoundLine lastLine = lastLine_;
  text_ = block;  // read from its start: no byte order mark is passed over here
  at_ = 0;
  line_ = line - 1;
  lastLine_ = {};
  const bool have = Next(step);
  text_ = text;
  at_ = at;
  line_ = lineNow;
  lastLine_ = lastLine;
  return have;
}

void StepReader::Error(const std::string& message) { errors_.push_back({file_, line_, message}); }

bool StepReader::ReadStepLine(std::string_view source, Step& step) {
  std::size_t wordEnd = 0;
  while (wordEnd < source.size() && !IsBlank(source[wordEnd])) ++wordEnd;
  const std::string word(source.substr(0, wordEnd));
  std::size_t restStart = wordEnd;
  while (restStart < source.size() && IsBlank(source[restStart])) ++restStart;
  const std::string_view rest = source.substr(restStart);

  step.source = source;
  if (IsDigits(word)) {
    step.kind = StepKind::Command;
    step.number = word;
    step.actionsAt = restStart;
    // Without quotes, blanks alone split the actions, and nothing can be wrong.
    const bool quoted = rest.find('"') != std::string_view::npos || rest.find('\'') != std::string_view::npos;
    std::string error;
    // With splitActions_ off, quoted actions are still split, into scratch_, only to find a quote
    // left open; unquoted text cannot fail, so it is left for ActionText. Error returns nothing,
    // so the comma expression yields false.
    if ((splitActions_ || quoted) && !SplitActions(rest, splitActions_ ? step.actions : scratch_, error))
      return Error(error), false;
  } else if (word == "raw") {
    step.kind = StepKind::Raw;
    // The text starts after the one blank that follows "raw".
    const std::string_view text = wordEnd < source.size() ? source.substr(wordEnd + 1) : std::string_view();
    // "raw" alone, or "raw" followed by one blank only, is refused; "raw  A" keeps its second
    // blank as part of the text.
    if (text.empty()) return Error("raw needs the text to send"), false;
    std::string error;
    if (!DecodeRaw(text, step.bytes, error)) return Error(error), false;
  } else if (word == "capture") {
    return Capture(rest, step);
  } else if (word == "port") {
    step.kind = StepKind::Port;
    // Exactly one character from 1 to 5 is accepted, so "port 01" is refused.
    if (rest.size() != 1 || rest[0] < '1' || rest[0] > '5') return Error("port takes a number from 1 to 5"), false;
    step.port = rest[0] - '0';
  } else if (word == "handshake") {
    step.kind = StepKind::Handshake;
    if (rest != "dsr" && rest != "xon") return Error("handshake takes dsr or xon"), false;
    step.xonXoff = rest == "xon";
  } else if (word == "--today" || word == "--now") {
    // The whole line is passed, because the first word is itself one of the clock options.
    return ClockLine(source, step);
  } else {
    return Error("unknown step '" + word + "' (NN, raw, expect, capture, port, handshake, --today, --now)"), false;
  }
  return true;
}

// The expectation is built in place and popped when it fails, so a bad expect line leaves no entry
// behind.
bool StepReader::Expect(std::string_view rest, Step& step) {
  if (ReadExpectation(rest, step.expectations.emplace_back())) return true;
  step.expectations.pop_back();
  return false;
}

bool StepReader::ReadExpectation(std::string_view restView, Expectation& expectation) {
  // The text is stored first and rest refers to that stored copy, so status and pattern are taken
  // from what the report will show.
  expectation.text = restView;
  const std::string& rest = expectation.text;
  if (StatusText(rest)) {  // the most common, first
    expectation.kind = Expectation::Kind::Status;
    expectation.status = rest;
  } else if (rest == "silent") {
    expectation.kind = Expectation::Kind::Silent;
  } else if (rest.compare(0, 6, "reply ") == 0 || rest == "reply") {
    expectation.kind = Expectation::Kind::Reply;
    std::size_t at = 5;
    while (at < rest.size() && IsBlank(rest[at])) ++at;
    const std::string pattern = rest.substr(at);
    if (pattern.empty()) return Error("expect reply needs a regular expression"), false;
    // A pattern is compiled once however many steps expect it.
    std::shared_ptr<const ReplyPattern>& compiled = regexes_[pattern];
    if (!compiled) {
      std::string error;
      compiled = ReplyPattern::Compile(pattern, error);
      if (!compiled) {
        // operator[] has inserted an empty entry, and erasing it means a bad pattern is compiled,
        // and reported, again each time it appears.
        regexes_.erase(pattern);
        return Error("bad regular expression '" + pattern + "': " + error), false;
      }
    }
    expectation.regex = compiled;
  } else {
    return Error("expect takes a status (+0000, -0006, +, -, ]), reply REGEX or silent, not '" + rest + "'"), false;
  }
  return true;
}

bool StepReader::Capture(std::string_view rest, Step& step) {
  step.kind = StepKind::Capture;
  std::vector<std::string> words;
  std::string error;
  if (!SplitActions(rest, words, error)) return Error(error), false;
  const char kUsage[] = "capture takes 13, 15 START END or 16 START END, then lines N, lines >= N or to FILE";
  if (words.empty()) return Error(kUsage), false;
  const auto kind = capture::ReadingKindOf(words[0]);
  // Every kind but LeituraX takes START and END as words 1 and 2. A kind that is not recognised,
  // or a ranged one with fewer than three words, gets the usage message.
  const bool ranged = kind && *kind != capture::ReadingKind::LeituraX;
  if (!kind || (ranged && words.size() < 3)) return Error(kUsage), false;
  const std::string problem =
      capture::ParseReadingRequest(*kind, ranged ? words[1] : "", ranged ? words[2] : "", step.reading);
  if (!problem.empty()) return Error("capture " + words[0] + ": " + problem), false;
  step.bytes = step.reading.Command();
  std::size_t next = ranged ? 3 : 1;
  // The options may come in any order, and a repeated one replaces the earlier value. "lines >=
  // 40" as three words and "lines >=40" as two both give 40 with atLeast set.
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
      // Allowing at most nine digits keeps stol inside even a 32-bit long.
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

bool StepReader::ClockLine(std::string_view source, Step& step) {
  step.kind = StepKind::Clock;
  std::vector<std::string> words;
  std::string error;
  if (!SplitActions(source, words, error)) return Error(error), false;
  // Words are taken in option and value pairs. An option with no value gets an empty string, which
  // its parser refuses; an option given twice keeps its last value.
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string value = i + 1 < words.size() ? words[i + 1] : std::string();
    if (words[i] == "--today") {
      const auto date = ParseDate(value);
      // The length test holds the date to exactly ten characters, so "1/2/2024" is refused
      // whatever else ParseDate would accept.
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

bool SplitActions(std::string_view text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) break;
    // A word without quotes is taken whole.
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '"' && text[end] != '\'') ++end;
    // Fast path: a word without quotes is copied in one piece.
    if (end == text.size() || IsBlank(text[end])) {
      words.emplace_back(text.substr(i, end - i));
      i = end;
      continue;
    }
    // A word with quotes is built from its plain and quoted parts until a blank outside quotes:
    // a"b c"d gives "ab cd".
    std::string word(text.substr(i, end - i));
    i = end;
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
          // The column is counted from 1.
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

bool SplitUnquotedActions(std::string_view text, std::vector<std::string_view>& words) {
  words.clear();
  // Two searches for one character each (memchr), not one for either.
  if (text.find('"') != std::string_view::npos || text.find('\'') != std::string_view::npos) return false;
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    // The test end > i keeps trailing blanks from adding an empty word.
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end;
  }
  return true;
}

ParseResult ParseScript(const std::string& text, const std::string& file) {
  ParseResult result;
  result.script.file = file;
  StepReader reader(text, file);
  Step step;
  // Copied out, not moved: the reader fills the same step again, as a run reads it.
  while (reader.Next(step)) result.script.steps.push_back(step);
  result.errors = reader.Errors();
  return result;
}

}  // namespace ecf::script
