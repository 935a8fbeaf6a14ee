// A panel's record worked as a user works the window: type into a box,
// leave it, press a list button, compose the command; and the selection of
// a command on the start record.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/exits.h"
#include "commands/panel_def.h"
#include "commands/selection.h"
#include "protocol/text_cp1252.h"

namespace ecf {

// ESC "." number body "}".
inline std::string Frame(const std::string& number, const std::string& body) { return "\x1b." + number + body + "}"; }
inline std::string Spaces(size_t n) { return std::string(n, ' '); }

class CommandPanel : public ::testing::Test {
 protected:
  PanelRecord record = StartRecord();

  void Type(const std::string& name, const std::string& utf8) { record.SetText(name, Cp1252FromUtf8(utf8)); }
  // Leaves a box whose exit must succeed; returns what the box shows then.
  std::string Leave(const std::string& name) {
    const ExitOutcome outcome = LeaveControl(name, record);
    EXPECT_TRUE(outcome.ok) << name << ": " << outcome.message;
    return record.Text(name);
  }
  std::string TypeAndLeave(const std::string& name, const std::string& utf8) {
    Type(name, utf8);
    return Leave(name);
  }
  std::string Press(const std::string& button) { return PressButton(button, record); }
  // The command's text; these commands have no continuation.
  std::string Text(int number) {
    const Composition c = Compose(number, record);
    EXPECT_TRUE(c.continuation.empty()) << number;
    return c.text;
  }
};

// A command selected on the start record with some radios or check boxes
// set: the panel it shows ("" for none) and where the focus goes.
struct SelectionCase {
  int number;
  std::vector<std::pair<std::string, bool>> toggles;
  std::string panel, focus;
};

// Every case selected at 14/12/2000 14:05:09 with `box` holding `text`
// besides: the selection clears or presets nothing of the record.
inline void ExpectSelections(const std::vector<SelectionCase>& cases, const std::string& box, const std::string& text) {
  SettableClock clock;
  clock.Set(DateTime{2000, 12, 14, 14, 5, 9});
  for (const SelectionCase& c : cases) {
    PanelRecord r = StartRecord();
    for (const auto& [name, on] : c.toggles) r.SetChecked(name, on);
    r.SetText(box, text);
    const PanelRecord before = r;
    const SelectionSetup setup = SelectCommand(c.number, r, clock);
    EXPECT_EQ(setup.panel, c.panel) << c.number;
    EXPECT_EQ(setup.focus, c.focus) << c.number;
    EXPECT_EQ(r, before) << c.number << ": selection clears or presets nothing";
  }
}

}  // namespace ecf
