/*
 * Builds the panel and composition tables once, on first use, from the four command groups plus
 * the capture panel, and offers lookups over them by command number, panel name and control name.
 * The control factories here convert labels, texts and groups to CP1252 and store each name's hash
 * beside it. StartValues folds every box's start text and every toggle's start state into one
 * record, which StartRecord shares as the base of each fresh record. CheckRadio and CheckedInGroup
 * use the control index to treat the radios of one panel and group as a set.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "commands/panel_def.h"
#include "commands/panel_helpers.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

ControlDef Make(ControlKind kind, const std::string& name, const std::string& label) {
  ControlDef c;
  c.kind = kind;
  c.name = name;
  // The hash is stored with the name, so it is computed once per control rather than on each
  // lookup.
  c.nameHash = NameHash(c.name);
  c.label = Cp1252FromUtf8(label);
  return c;
}

std::vector<PanelDef> BuildPanels() {
  std::vector<PanelDef> all;
  for (auto part : {SalePanels, ReadingPanels, ProgrammingPanels, ChequePanels}) {
    auto panels = part();
    all.insert(all.end(), panels.begin(), panels.end());
  }
  all.push_back(CapturePanel());
  // Sorting by number puts the panels in command order whatever group built them.
  std::sort(all.begin(), all.end(), [](const PanelDef& a, const PanelDef& b) { return a.number < b.number; });
  return all;
}

// Every rule by its command number (two digits); null where there is none.
constexpr int kNumbers = 100;
std::vector<ComposeRule> BuildRules() {
  // Indexed directly by number, e.g. rule 24 lands at rules[24]; numbers outside 0..99 are
  // dropped, and a later rule with the same number replaces an earlier one.
  std::vector<ComposeRule> rules(kNumbers, nullptr);
  for (auto part : {SaleRules, ReadingRules, ProgrammingRules, ChequeRules})
    for (const auto& rule : part())
      if (rule.number >= 0 && rule.number < kNumbers) rules[static_cast<std::size_t>(rule.number)] = rule.compose;
  return rules;
}

ComposeRule RuleOf(int number) {
  // Built on the first call and reused; a number outside 0..99 gives null without reading the
  // table.
  static const auto rules = BuildRules();
  return number < 0 || number >= kNumbers ? nullptr : rules[static_cast<std::size_t>(number)];
}

struct ControlIndex {
  std::unordered_map<std::string, std::pair<const ControlDef*, const PanelDef*>> byName;
  std::unordered_map<std::string, const PanelDef*> panelByName;
};

const ControlIndex& Index() {
  // Built once over AllPanels, whose vector is static, so the stored pointers stay valid for the
  // program's life.
  static const ControlIndex index = [] {
    ControlIndex built;
    for (const auto& panel : AllPanels()) {
      built.panelByName.emplace(panel.name, &panel);  // the first of a name, as a search from the start finds
      // operator[] lets a later panel's control of the same name replace an earlier entry, unlike
      // panelByName, which keeps the first.
      for (const auto& control : panel.controls) built.byName[control.name] = {&control, &panel};
    }
    return built;
  }();
  return index;
}

}  // namespace

NumberForm NumberFormOf(ExitRecipe recipe) {
  // Money, Rate and Quantity yield decimal numbers and Zeros whole numbers; every other recipe
  // falls through to no number form.
  switch (recipe) {
    case ExitRecipe::Money:
    case ExitRecipe::Rate:
    case ExitRecipe::Quantity: return NumberForm::Decimal;
    case ExitRecipe::Zeros: return NumberForm::Whole;
    case ExitRecipe::None:
    case ExitRecipe::Spaces:
    case ExitRecipe::DateCheck:
    case ExitRecipe::TimeCheck: break;
  }
  return NumberForm::None;
}

ControlDef Edit(const std::string& name, const std::string& label, int maxLength, const std::string& startText) {
  ControlDef c = Make(ControlKind::Edit, name, label);
  c.maxLength = maxLength;
  c.startText = Cp1252FromUtf8(startText);
  return c;
}

ControlDef MaskEdit(const std::string& name, const std::string& label, const std::string& mask, int maxLength,
                    const std::string& startText) {
  ControlDef c = Make(ControlKind::MaskEdit, name, label);
  c.mask = mask;
  c.maxLength = maxLength;
  c.startText = Cp1252FromUtf8(startText);
  return c;
}

ControlDef ReadOnlyEdit(const std::string& name, const std::string& label, const std::string& text) {
  ControlDef c = Make(ControlKind::ReadOnlyEdit, name, label);
  c.startText = Cp1252FromUtf8(text);
  return c;
}

ControlDef Radio(const std::string& name, const std::string& caption, const std::string& group, bool checked) {
  ControlDef c = Make(ControlKind::Radio, name, caption);
  c.group = Cp1252FromUtf8(group);
  c.startChecked = checked;
  return c;
}

ControlDef Check(const std::string& name, const std::string& caption, const std::string& group, bool checked) {
  ControlDef c = Make(ControlKind::Check, name, caption);
  c.group = Cp1252FromUtf8(group);
  c.startChecked = checked;
  return c;
}

ControlDef Combo(const std::string& name, const std::string& label, const std::vector<std::string>& items) {
  ControlDef c = Make(ControlKind::Combo, name, label);
  for (const auto& item : items) c.items.push_back(Cp1252FromUtf8(item));
  return c;
}

ControlDef Button(const std::string& name, const std::string& caption, ButtonAction press) {
  ControlDef c = Make(ControlKind::Button, name, caption);
  c.press = press;
  return c;
}

PanelDef MakePanel(int number, std::vector<ControlDef> controls, FocusRule focus, SelectPreset preset) {
  PanelDef p;
  p.number = number;
  // Pads one-digit numbers to two, so 5 becomes "Panel05" while 45 stays "Panel45".
  p.name = (number < 10 ? "Panel0" : "Panel") + std::to_string(number);
  p.controls = std::move(controls);
  p.focus = focus;
  p.preset = preset;
  return p;
}

const std::vector<PanelDef>& AllPanels() {
  static const std::vector<PanelDef> panels = BuildPanels();
  return panels;
}

const PanelDef* FindPanel(int number) {
  // By number, from a table made once: the first panel of each number.
  static const std::vector<const PanelDef*> byNumber = [] {
    std::vector<const PanelDef*> table;
    for (const auto& panel : AllPanels()) {
      if (panel.number < 0) continue;
      const auto at = static_cast<std::size_t>(panel.number);
      if (at >= table.size()) table.resize(at + 1, nullptr);
      // Keeps the first panel of each number in sorted order and ignores any later one.
      if (!table[at]) table[at] = &panel;
    }
    return table;
  }();
  return number < 0 || static_cast<std::size_t>(number) >= byNumber.size() ? nullptr
                                                                           : byNumber[static_cast<std::size_t>(number)];
}

const PanelDef* FindPanelByName(const std::string& panelName) {
  const auto& index = Index().panelByName;
  const auto it = index.find(panelName);
  return it == index.end() ? nullptr : it->second;
}

const ControlDef* FindControl(const std::string& name, const PanelDef** panel) {
  const auto& index = Index().byName;
  const auto it = index.find(name);
  if (it == index.end()) return nullptr;
  if (panel) *panel = it->second.second;
  return it->second.first;
}

bool HasComposition(int number) { return RuleOf(number) != nullptr; }

Composition Compose(int number, const PanelRecord& record) {
  const ComposeRule rule = RuleOf(number);
  return rule ? rule(record) : Composition{};
}

PanelRecord StartValues() {
  PanelRecord record;
  for (const auto& panel : AllPanels())
    for (const auto& c : panel.controls) {
      // Only boxes get a start text and only toggles a start state; other controls add nothing to
      // the record.
      if (c.IsBox()) record.SetText(c.name, c.startText);
      if (c.IsToggle()) record.SetChecked(c.name, c.startChecked);
    }
  return record;
}

PanelRecord StartRecord() {
  // Built once; each record stands over it and holds only what changes.
  static const auto start = std::make_shared<const PanelRecord>(StartValues());
  // The returned record copies none of the start values, and setting a value on it leaves the
  // shared base and every other record untouched.
  return PanelRecord(start);
}

void CheckRadio(PanelRecord& record, const std::string& name) {
  const PanelDef* panel = nullptr;
  const ControlDef* control = FindControl(name, &panel);
  // Unchecks every radio of the same panel and group before checking the named one, so one stays
  // checked per group; for a name that is not a radio, only its own state is set.
  if (control && control->kind == ControlKind::Radio)
    for (const auto& other : panel->controls)
      if (other.kind == ControlKind::Radio && other.group == control->group) record.SetChecked(other.name, false);
  record.SetChecked(name, true);
}

std::string CheckedInGroup(const PanelRecord& record, const std::string& panelName, const std::string& group) {
  const PanelDef* panel = FindPanelByName(panelName);
  if (!panel) return {};
  for (const auto& c : panel->controls)
    if (c.kind == ControlKind::Radio && c.group == group && record.Checked(c.name)) return c.name;
  return {};
}

}  // namespace ecf
