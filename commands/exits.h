// Exit normalisers: what leaving a box does to its text, and the two checks.
#pragma once
#include <string>

#include "commands/panel_def.h"

namespace ecf {

struct ExitOutcome {
  bool ok = true;
  std::string message;  // "Data Inválida !" or "Horário Inválido !" when a check fails (cp1252)
};

// Applies a recipe to a text (for the checks the text comes back unchanged).
std::string ApplyRecipe(ExitRecipe recipe, int width, const std::string& text);

// Runs the exit recipe of the named box on the record. A failed check leaves
// the text as typed; the caller shows the message and puts the focus back.
ExitOutcome LeaveControl(const std::string& name, PanelRecord& record);
// The same for a box whose definition is at hand.
ExitOutcome LeaveBox(const ControlDef& box, PanelRecord& record);

// Presses a list-builder button; returns the control that gets the focus
// ("" when the name is no list-builder button).
std::string PressButton(const std::string& name, PanelRecord& record);

}  // namespace ecf
