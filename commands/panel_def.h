// Panel definitions: every parameter panel of the bench as data. The window
// is built from these tables, the compositions read the record they key, and
// ecfctl replays a user's actions on them without a window.
#pragma once
#include <string>
#include <vector>

#include "commands/clock.h"
#include "commands/panel_record.h"

namespace ecf {

enum class ControlKind { Edit, MaskEdit, ReadOnlyEdit, Radio, Check, Combo, Button };

// What leaving a box does.
enum class ExitRecipe {
  None,
  Money,      // FormataValor(text, w)
  Rate,       // "." appended when the text has neither "." nor ","; then FormataValor(text, w)
  Quantity,   // the same, then FormataQtde(text, w)
  Zeros,      // PreencheZeros(text, w)
  Spaces,     // CompletaBrancos(text, w)
  DateCheck,  // must read as a date, else "Data Inválida !" and the focus back
  TimeCheck,  // must read as a time, else "Horário Inválido !" and the focus back
};

// The number a box holds, if any: what it takes as it is typed or pasted,
// and what "&Executa" checks before anything is sent.
enum class NumberForm {
  None,     // text
  Whole,    // digits only: the boxes that leaving pads with zeros
  Decimal,  // digits, "," and "." and a leading "-": money, rates, quantities
};

// The number a box with this exit recipe holds.
NumberForm NumberFormOf(ExitRecipe recipe);

// A list-builder button: changes the record, returns the control that gets the focus.
using ButtonAction = std::string (*)(PanelRecord&);

struct ControlDef {
  ControlKind kind = ControlKind::Edit;
  std::string name;           // object name and record key
  std::string label;          // label beside a box, or caption of a radio, check box or button (cp1252)
  std::string group;          // caption of the group (box or label) of a radio or check box (cp1252);
                              // radios of one panel with the same group are exclusive
  int maxLength = 0;          // most characters the user may type; 0 = no limit
  std::string mask;           // edit mask as written ("99,99;1; "); "" = none
  std::string startText;      // start text of a box (cp1252)
  bool startChecked = false;  // start state of a radio or check box
  ExitRecipe exit = ExitRecipe::None;
  int exitWidth = 0;
  NumberForm number = NumberForm::None;  // set with the exit recipe (OnExit)
  std::vector<std::string> items;        // combo box items (cp1252)
  ButtonAction press = nullptr;          // list-builder buttons
  std::size_t nameHash = 0;              // NameHash(name), set by the builders below

  // The record's key of this control, hashed when it was built.
  NameKey Key() const { return {name, nameHash}; }

  ControlDef OnExit(ExitRecipe recipe, int width = 0) const {
    ControlDef copy = *this;
    copy.exit = recipe;
    copy.exitWidth = width;
    copy.number = NumberFormOf(recipe);
    return copy;
  }
  bool IsBox() const {
    return kind == ControlKind::Edit || kind == ControlKind::MaskEdit || kind == ControlKind::ReadOnlyEdit ||
           kind == ControlKind::Combo;
  }
  bool IsToggle() const { return kind == ControlKind::Radio || kind == ControlKind::Check; }
};

// Builders. Texts are given in UTF-8 (source literals) and stored in cp1252.
ControlDef Edit(const std::string& name, const std::string& label, int maxLength = 0,
                const std::string& startText = "");
ControlDef MaskEdit(const std::string& name, const std::string& label, const std::string& mask, int maxLength,
                    const std::string& startText = "");
ControlDef ReadOnlyEdit(const std::string& name, const std::string& label, const std::string& text);
ControlDef Radio(const std::string& name, const std::string& caption, const std::string& group, bool checked = false);
ControlDef Check(const std::string& name, const std::string& caption, const std::string& group, bool checked = false);
ControlDef Combo(const std::string& name, const std::string& label, const std::vector<std::string>& items);
ControlDef Button(const std::string& name, const std::string& caption, ButtonAction press = nullptr);

// Where the focus goes when the command is selected: a control name,
// "BtEnvia" for "&Executa", or "" to leave it where it is.
using FocusRule = std::string (*)(const PanelRecord&);
// Work that selecting the command does on the record (before the focus moves).
using SelectPreset = void (*)(PanelRecord&, const Clock&);

struct PanelDef {
  int number = 0;
  std::string name;                  // "Panel01"
  std::vector<ControlDef> controls;  // in tab order
  FocusRule focus = nullptr;
  SelectPreset preset = nullptr;
};

struct Composition {
  std::string text;          // CommandText
  std::string continuation;  // CommandContinuation (command 12 only)
};
using ComposeRule = Composition (*)(const PanelRecord&);

struct CommandRule {
  int number = 0;
  ComposeRule compose = nullptr;
};

// Every panel (commands and the capture panel) and every composition rule.
const std::vector<PanelDef>& AllPanels();
const PanelDef* FindPanel(int number);
const PanelDef* FindPanelByName(const std::string& panelName);
// The control with this object name in any panel, and the panel holding it.
const ControlDef* FindControl(const std::string& name, const PanelDef** panel = nullptr);

bool HasComposition(int number);
// Composes command `number`; a number without a rule gives an empty composition.
Composition Compose(int number, const PanelRecord& record);

// The record of every panel in its start state (before any activation preset),
// standing over one shared copy of it: cheap to make, whatever it is used for.
PanelRecord StartRecord();
// The same values in a record of their own, with no base: to build another
// base from.
PanelRecord StartValues();

// Checks a radio and unchecks the others of its group; a check box is just checked.
void CheckRadio(PanelRecord& record, const std::string& name);

// Name of the checked radio of `panel`'s group `group`, or "".
std::string CheckedInGroup(const PanelRecord& record, const std::string& panelName, const std::string& group);

// Tables per command group (one file each).
std::vector<PanelDef> SalePanels();         // 01-12, 17, 19
std::vector<PanelDef> ReadingPanels();      // 13-16, 27-29, 41, 50
std::vector<PanelDef> ProgrammingPanels();  // 30-31, 33-36, 38-40, 47
std::vector<PanelDef> ChequePanels();       // 20, 24, 44-46, 48, 49, 51, 52
PanelDef CapturePanel();                    // PanelTavo (53)
std::vector<CommandRule> SaleRules();
std::vector<CommandRule> ReadingRules();
std::vector<CommandRule> ProgrammingRules();
std::vector<CommandRule> ChequeRules();

}  // namespace ecf
