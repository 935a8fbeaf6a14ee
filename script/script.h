// A test script: one step a line, UTF-8, "#" at the start of a line for a
// comment, blank lines ignored.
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
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "commands/clock.h"

namespace ecf::script {

struct Expectation {
  enum class Kind { Status, Reply, Silent };
  Kind kind = Kind::Status;
  std::string status;                        // "+", "-", "]", or one of them with its four-character code
  std::shared_ptr<const std::regex> regex;   // for Reply, compiled on cp1252 bytes
  std::string text;                          // as written after "expect ", for reports
};

enum class StepKind { Command, Raw, Capture, Port, Handshake, Clock };

struct Step {
  StepKind kind = StepKind::Command;
  int line = 0;
  std::string source;  // the line as written, without its indentation
  // Command: its number and actions (UTF-8), as `ecfctl compose` takes them.
  std::string number;
  std::vector<std::string> actions;
  // Raw: the bytes to send; Capture: its start command in capture form.
  std::string bytes;
  // Capture.
  int readingType = 0;  // 13, 15 or 16
  std::optional<long> lines;
  bool atLeast = false;  // "lines >= N"
  std::string file;      // "" for a temporary file
  // Port and Handshake.
  int port = 0;
  bool xonXoff = false;
  // Clock: what the line fixes.
  std::optional<DateTime> today, now;

  std::vector<Expectation> expectations;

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

ParseResult ParseScript(const std::string& text, const std::string& file);

// Splits the actions of a command step: blanks separate, quotes group.
// False with a message for a quote left open.
bool SplitActions(std::string_view text, std::vector<std::string>& words, std::string& error);

}  // namespace ecf::script
