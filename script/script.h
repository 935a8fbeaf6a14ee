// A test script: one step a line, UTF-8, "#" at the start of a line for a
// comment, blank lines ignored. A line ends at LF, CR LF or a lone CR; a NUL
// byte in a line is an error.
//
//   NN [ACTION...]            compose command NN as `ecfctl compose` does, send it
//   raw TEXT                  send TEXT as it stands (\e ESC, \xNN any byte, \\)
//   expect +0000 | - | ...    the reply's status (+ - ]) and, when given, its code
//   expect reply REGEX        the reply (as received) matches REGEX
//   expect silent             no answer at all
//   capture 13 | 15 S E | 16 S E [lines N | lines >= N] [to FILE]
//                             a reading, line by line, to FILE or a temporary file
//   port N                    switch to port N (1 to 5)
//   handshake dsr|xon         switch the handshake
//   --today DD/MM/YYYY --now HH:MM:SS   fix the clock of the presets from here on
//
// `expect` lines follow their step (a command or raw step) directly; a step
// may have several, and all must hold. Actions are split at blanks; "..."
// (with \" and \\) or '...' keep blanks in a value.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "capture/reading_request.h"
#include "commands/clock.h"
#include "script/reply_pattern.h"

namespace ecf::script {

struct Expectation {
  enum class Kind { Status, Reply, Silent };
  Kind kind = Kind::Status;
  std::string status;                         // "+", "-", "]", or one of them with its four-character code
  std::shared_ptr<const ReplyPattern> regex;  // for Reply
  std::string text;                           // as written after "expect ", for reports
};

enum class StepKind { Command, Raw, Capture, Port, Handshake, Clock };

struct Step {
  StepKind kind = StepKind::Command;
  int line = 0;
  std::string source;  // the line as written, without its indentation
  // Command: its number and actions (UTF-8), as `ecfctl compose` takes them.
  std::string number;
  std::vector<std::string> actions;
  std::size_t actionsAt = 0;  // where the actions start in `source`
  // Raw: the bytes to send; Capture: its start command in capture form.
  std::string bytes;
  // Capture: the reading (its start command is `bytes`).
  capture::ReadingRequest reading;
  std::optional<long> lines;
  bool atLeast = false;  // "lines >= N"
  std::string file;      // "" for a temporary file
  // Port and Handshake.
  int port = 0;
  bool xonXoff = false;
  // Clock: what the line fixes.
  std::optional<DateTime> today, now;

  std::vector<Expectation> expectations;

  // A command's actions as written: split them with SplitActions when a
  // reader left `actions` empty.
  std::string_view ActionText() const { return std::string_view(source).substr(actionsAt); }
  // Back to a step of nothing, keeping the room its texts had.
  void Clear();

  bool Exchanges() const { return kind == StepKind::Command || kind == StepKind::Raw; }
  bool Counts() const { return Exchanges() || kind == StepKind::Capture; }
};

struct ScriptError {
  std::string file;
  int line = 0;
  std::string message;
  std::string Text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

struct Script {
  std::string file;
  std::vector<Step> steps;
};

struct ParseResult {
  Script script;
  std::vector<ScriptError> errors;  // every one in the file, in line order
};

// Reads a script a step at a time, each with the expect lines that follow
// it, so that a long script is checked, and then run, without holding all
// its steps at once. Lines in error are skipped and kept in Errors().
class StepReader {
 public:
  // `text` must outlive the reader. A reader that does not split actions
  // still finds their errors; it leaves the split to whoever composes the
  // step, which a run does only when the step is not composed already.
  StepReader(std::string_view text, std::string file, bool splitActions = true);
  // The next step into `step`; false once the text is read.
  bool Next(Step& step);
  // The next step's lines, unread: its step line (or a line in error) and
  // the comment, blank and expect lines up to the next step's; the blank
  // lines and comments before it are passed over. `line` is the number of
  // its first line; false once the text is read. Reading the blocks one by
  // one with ReadBlock gives the steps and errors Next gives, so that a
  // block seen before need not be read again.
  bool NextBlock(std::string_view& block, int& line);
  // Reads a block from NextBlock into `step`, as Next would; false when it
  // holds no step (its errors are in Errors()).
  bool ReadBlock(std::string_view block, int line, Step& step);
  const std::vector<ScriptError>& Errors() const { return errors_; }

 private:
  void Error(const std::string& message);
  // The line that starts at `at`, without its line end; `next` is where
  // the following one starts.
  std::string_view LineAt(std::size_t at, std::size_t& next) const;
  struct FoundLine {
    std::size_t at = std::string_view::npos, end = 0, next = 0;
  };
  mutable FoundLine lastLine_;  // the line LineAt found last
  bool ReadStepLine(std::string_view source, Step& step);
  bool Expect(std::string_view rest, Step& step);
  bool ReadExpectation(std::string_view rest, Expectation& expectation);
  bool Capture(std::string_view rest, Step& step);
  bool ClockLine(std::string_view source, Step& step);

  std::string_view text_;
  std::string file_;
  std::size_t at_ = 0;
  int line_ = 0;
  bool splitActions_;
  std::vector<std::string> scratch_;  // actions split only to check them
  std::unordered_map<std::string, std::shared_ptr<const ReplyPattern>> regexes_;
  std::vector<ScriptError> errors_;
};

// The whole script at once.
ParseResult ParseScript(const std::string& text, const std::string& file);

// Splits the actions of a command step: blanks separate, quotes group.
// False with a message for a quote left open.
bool SplitActions(std::string_view text, std::vector<std::string>& words, std::string& error);
// The same for actions without quotes, seen where they stand in `text`:
// false, and `words` left empty, when the text holds a quote.
bool SplitUnquotedActions(std::string_view text, std::vector<std::string_view>& words);

}  // namespace ecf::script
