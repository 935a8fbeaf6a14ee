/*
 * Works out what leaving a box does to a panel record: LeaveBox either checks the text as a date
 * or time or stores it back rewritten by ApplyRecipe, while LeaveControl and PressButton first
 * look the control up by name.
 */
#include "commands/exits.h"

#include "commands/clock.h"
#include "commands/messages.h"
#include "protocol/formatters.h"

namespace ecf {
namespace {

// Adds "." only when neither "." nor "," is present: "5" becomes "5.", while "5,00" stays as it
// is.
std::string WithMark(const std::string& text) {
  return text.find_first_of(".,") == std::string::npos ? text + "." : text;
}

}  // namespace

std::string ApplyRecipe(ExitRecipe recipe, int width, const std::string& text) {
  switch (recipe) {
    case ExitRecipe::Money: return FormataValor(text, width);
    case ExitRecipe::Rate: return FormataValor(WithMark(text), width);
    case ExitRecipe::Quantity: return FormataQtde(WithMark(text), width);
    case ExitRecipe::Zeros: return PreencheZeros(text, width);
    case ExitRecipe::Spaces: return CompletaBrancos(text, width);
    case ExitRecipe::None:
    case ExitRecipe::DateCheck:
    case ExitRecipe::TimeCheck: break;
  }
  return text;
}

ExitOutcome LeaveControl(const std::string& name, PanelRecord& record) {
  const ControlDef* control = FindControl(name);
  if (!control) return {};
  return LeaveBox(*control, record);
}

ExitOutcome LeaveBox(const ControlDef& box, PanelRecord& record) {
  ExitOutcome outcome;
  // Radios, check boxes and buttons leave with the default outcome: ok, with no message.
  if (!box.IsBox()) return outcome;
  const NameKey key = box.Key();
  switch (box.exit) {
    case ExitRecipe::DateCheck:
      if (!ParseDate(record.Text(key))) outcome = {false, MsgDataInvalida()};
      break;
    case ExitRecipe::TimeCheck:
      if (!ParseTime(record.Text(key))) outcome = {false, MsgHorarioInvalido()};
      break;
    case ExitRecipe::None: break;
    // Every other recipe writes its formatted text back into the record under the box's key.
    default: record.SetText(key, ApplyRecipe(box.exit, box.exitWidth, record.Text(key))); break;
  }
  return outcome;
}

std::string PressButton(const std::string& name, PanelRecord& record) {
  const ControlDef* control = FindControl(name);
  // An unknown name, a control that is no button, or a button with no action gives "".
  if (!control || control->kind != ControlKind::Button || !control->press) return {};
  return control->press(record);
}

}  // namespace ecf
