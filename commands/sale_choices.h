// Radio groups described once as tables: the same table builds the panel's
// radios and tells the compositions which caption is checked, so the letter
// a command sends can never drift from the button the user sees.
#pragma once
#include <string>
#include <vector>

#include "commands/panel_def.h"

namespace ecf {

struct Choice {
  const char* name;     // object name
  const char* caption;  // caption, which is also the character sent (UTF-8)
};

// One radio per choice, all in `group`; the choice at `checkedIndex` starts checked.
std::vector<ControlDef> RadioGroup(const std::vector<Choice>& choices, const std::string& group, size_t checkedIndex);

// The "Sim" / "Não" pair of a yes/no question.
std::vector<ControlDef> YesNoPair(const std::string& simName, const std::string& naoName, const std::string& group,
                                  bool simChecked, const std::string& naoCaption = "Não");

// Caption (cp1252) of the first checked choice, or "" when none is checked.
std::string CheckedCaption(const PanelRecord& record, const std::vector<Choice>& choices);
// Name of the first checked choice, or "" when none is checked.
std::string CheckedName(const PanelRecord& record, const std::vector<Choice>& choices);

// Focus of a yes/no pair: the "Sim" button when it is checked, else the "Não" button.
inline std::string SimOrNao(const PanelRecord& record, const std::string& simName, const std::string& naoName) {
  return record.Checked(simName) ? simName : naoName;
}

// Appends `more` to `controls`.
void Append(std::vector<ControlDef>& controls, const std::vector<ControlDef>& more);

}  // namespace ecf
