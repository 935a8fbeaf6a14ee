#include "commands/exits.h"

#include "commands/clock.h"
#include "commands/messages.h"
#include "protocol/formatters.h"

namespace ecf {
namespace {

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
  ExitOutcome outcome;
  const ControlDef* control = FindControl(name);
  if (!control || !control->IsBox()) return outcome;
  const std::string& text = record.Text(name);
  switch (control->exit) {
    case ExitRecipe::DateCheck:
      if (!ParseDate(text)) outcome = {false, MsgDataInvalida()};
      break;
    case ExitRecipe::TimeCheck:
      if (!ParseTime(text)) outcome = {false, MsgHorarioInvalido()};
      break;
    case ExitRecipe::None: break;
    default: record.SetText(name, ApplyRecipe(control->exit, control->exitWidth, text)); break;
  }
  return outcome;
}

std::string PressButton(const std::string& name, PanelRecord& record) {
  const ControlDef* control = FindControl(name);
  if (!control || control->kind != ControlKind::Button || !control->press) return {};
  return control->press(record);
}

}  // namespace ecf
