/*
 * Builds radio controls from choice tables and reads the checked choice back. RadioGroup and
 * YesNoPair place radios in one group, the checked one chosen by index or flag; CheckedName and
 * CheckedCaption walk the table in order and return at the first checked name, the caption
 * converted from UTF-8 to cp1252.
 */
#include "commands/sale_choices.h"

#include "protocol/text_cp1252.h"

namespace ecf {

std::vector<ControlDef> RadioGroup(const std::vector<Choice>& choices, const std::string& group, size_t checkedIndex) {
  std::vector<ControlDef> radios;
  // An index at or past the table size leaves every radio unchecked.
  for (size_t i = 0; i < choices.size(); ++i)
    radios.push_back(Radio(choices[i].name, choices[i].caption, group, i == checkedIndex));
  return radios;
}

std::vector<ControlDef> YesNoPair(const std::string& simName, const std::string& naoName, const std::string& group,
                                  bool simChecked, const std::string& naoCaption) {
  // Exactly one radio of the pair starts checked.
  return {Radio(simName, "Sim", group, simChecked), Radio(naoName, naoCaption, group, !simChecked)};
}

std::string CheckedName(const PanelRecord& record, const std::vector<Choice>& choices) {
  for (const auto& choice : choices)
    if (record.Checked(choice.name)) return choice.name;
  return {};
}

std::string CheckedCaption(const PanelRecord& record, const std::vector<Choice>& choices) {
  for (const auto& choice : choices)
    if (record.Checked(choice.name)) return Cp1252FromUtf8(choice.caption);
  return {};
}

void Append(std::vector<ControlDef>& controls, const std::vector<ControlDef>& more) {
  controls.insert(controls.end(), more.begin(), more.end());
}

}  // namespace ecf
