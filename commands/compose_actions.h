// Replays a user's actions on a command's panel, as `ecfctl compose` and
// `ecfctl send` take them: NAME=VALUE types into a box or sets a radio or
// check box (1/0), @NAME leaves a box, +NAME presses a list-builder button.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "commands/clock.h"
#include "commands/panel_def.h"

namespace ecf {

struct ComposeOutcome {
  int exitCode = 0;     // 0 composed; 1 a date or time check failed on leaving a box; 2 bad arguments,
                        // or a text that may not reach the printer (see commands/wire_safety.h)
  std::string message;  // for standard error (UTF-8)
  Composition command;  // the composed command (cp1252)
  // Told on standard error; the command is composed all the same (UTF-8).
  std::vector<std::string> warnings;
};

// Types `value` (cp1252) into a box with the edit mask `written` as a person
// would at the keyboard: a literal typed where one stands ahead moves past
// it, a character that the next position does not take is lost, and so is
// whatever comes when the box is full. Returns the box's text; `lost` counts
// the characters that did not go in.
std::string TypeThroughMask(const std::string& written, const std::string& value, int& lost);

// Parses "NN" (01 to 53 but 32 and 37) into a number; -1 when it is none.
int ParseCommandNumber(const std::string& text);

// Starts from the panels' start state with the activation presets and the
// command's selection applied, runs the actions (UTF-8 values), checks the
// panel as "&Executa" does and composes.
ComposeOutcome ComposeFromActions(const std::string& number, const std::vector<std::string>& actions,
                                  const Clock& clock);
// The same with the actions seen where they stand (a script's text, split
// without a copy).
ComposeOutcome ComposeFromActionViews(const std::string& number, const std::vector<std::string_view>& actions,
                                      const Clock& clock);

}  // namespace ecf
