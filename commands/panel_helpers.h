// Small pieces shared by the panel tables and their composition rules.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "commands/panel_def.h"

namespace ecf {

// Characters at 1-based positions from..to, as far as the text reaches (the
// date and time boxes are copied by position and never checked here).
inline std::string Chars(const std::string& text, size_t from, size_t to) {
  if (from > text.size()) return {};
  return text.substr(from - 1, to - from + 1);
}

// The first checked control of the list, or "".
inline std::string FirstChecked(const PanelRecord& r, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (r.Checked(name)) return name;
  return {};
}

// A panel named "PanelNN" after its command number.
PanelDef MakePanel(int number, std::vector<ControlDef> controls, FocusRule focus, SelectPreset preset = nullptr);

}  // namespace ecf
