// The panels as data, one row per command group: every panel's controls in
// tab order, control names unique across all panels, which controls start
// checked, the masks, start texts and lengths of the boxes, and a
// composition for every panel's command. Names are record keys: one typo in
// case and a composition reads nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/panel_def.h"

namespace ecf {
namespace {

struct Group {
  const char* name;
  std::vector<PanelDef> (*panels)();
  std::vector<CommandRule> (*rules)();
  std::set<int> panelNumbers;          // the commands with a panel
  std::set<int> ruleNumbers;           // the commands with a composition
  std::set<std::string> startChecked;  // every other pair starts with neither radio, every check box clear
};

std::vector<Group> Groups() {
  return {
      {"sale",
       SalePanels,
       SaleRules,
       {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 17, 19},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 19},
       {"Nao03", "Sim11", "Nao2_12", "At08_00", "AT9_00"}},
      {"reading",
       ReadingPanels,
       ReadingRules,
       {13, 14, 15, 16, 27, 28, 29, 41, 50},
       {13, 14, 15, 16, 18, 21, 22, 23, 27, 28, 29, 41, 42, 43, 50},
       {"Nao13", "Nao14", "Tipo27_1", "TipoA_28", "Tipo29_1", "Sim41", "Sim50", "Sim50_1", "Sim50_2", "Sim50_3",
        "Sim50_4"}},
      {"programming",
       ProgrammingPanels,
       ProgrammingRules,
       {30, 31, 33, 34, 35, 36, 38, 39, 40, 47},
       {30, 31, 33, 34, 35, 36, 38, 39, 40, 47},
       {"Nao31", "Sim36", "Sim38", "EdInclusao"}},
      {"cheque",
       ChequePanels,
       ChequeRules,
       {20, 24, 44, 45, 46, 48, 49, 51, 52},
       {20, 24, 25, 26, 44, 45, 46, 48, 49, 51, 52},
       {"Nao20", "Atr20_00", "Nao20_2", "Ano2", "EdVerso3", "Sim46", "rbnao48", "Tipo0_e49", "EdDig2Ano51",
        "EdFrente51"}},
  };
}

TEST(PanelDefs, EveryControlNameIsUniqueAcrossAllPanels) {
  std::map<std::string, int> uses;
  for (const PanelDef& panel : AllPanels())
    for (const ControlDef& control : panel.controls) ++uses[control.name];
  std::vector<PanelDef> panels = {CapturePanel()};
  for (const Group& group : Groups())
    for (const PanelDef& panel : group.panels()) panels.push_back(panel);
  for (const PanelDef& panel : panels)
    for (const ControlDef& control : panel.controls)
      EXPECT_EQ(uses[control.name], 1) << control.name << " in " << panel.name;
}

// A group's panels are named for their commands, and each command of the
// group has its composition.
TEST(PanelDefs, PanelsAndRulesCoverTheirCommands) {
  for (const Group& group : Groups()) {
    SCOPED_TRACE(group.name);
    std::set<int> panels, rules;
    for (const PanelDef& panel : group.panels()) {
      EXPECT_EQ(panel.name, "Panel" + std::string(panel.number < 10 ? "0" : "") + std::to_string(panel.number));
      EXPECT_TRUE(HasComposition(panel.number)) << panel.number;
      panels.insert(panel.number);
    }
    for (const CommandRule& rule : group.rules()) {
      EXPECT_NE(rule.compose, nullptr) << rule.number;
      EXPECT_TRUE(HasComposition(rule.number)) << rule.number;
      rules.insert(rule.number);
    }
    EXPECT_EQ(panels, group.panelNumbers);
    EXPECT_EQ(rules, group.ruleNumbers);
  }
}

TEST(PanelDefs, ControlsInTabOrder) {
  const std::map<int, std::string> tabOrder = {
      // programming
      {30,
       "Sim30 Nao30 Sim30_2 Nao30_2 Sim30_1 Nao30_1 EdECF EdCifrao EdItens edCNPJ31 edie31 edim31 edcpf31 SIOF "
       "NIOF Siss Niss"},
      {31,
       "EdJornal EdSaltos Sim31 Nao31 Atr31_1 Cliche1 Atr31_2 Cliche2 Atr31_3 Cliche3 Atr31_4 Cliche4 Atr31_5 "
       "Cliche5"},
      {33, "EdCodigo33 EdTaxa33 BtAplicar33 EdDescricao33 BtLimpar33"},
      {34, "EdCGC EdIE EdIM"},
      {35, "EdHora35 EdData35"},
      {36, "Sim36 Nao36"},
      {38, "Sim38 Nao38 EdLegenda38 BtAplicar38 EdDescricao38 BtLimpar38"},
      {39, "CNF39 EdLegenda39 Button1 EdDescricao39 BtLimpar39"},
      {40, "EdExtensao EdDados"},
      {47,
       "EdInclusao EdAlteracao EdExclusao EdLegenda47 EdLegendaC47 EdNovaLEgenda47 BtAplicar46 EdDescricao47 "
       "BtLImpar47"},
      // cheque
      {20, "Sim20 Nao20 Atr20_00 Atr20_01 Atr20_02 Sim20_1 Nao20_2 EdCodigo20 EdCabec edtexto20"},
      {24, "Ano1 Ano2 Ano3 Ano4 EdBanco EdValor24 EdTexto1 Edtexto2 EdData24 EdVerso1 EdVerso2 EdVerso3"},
      {44, "EdFavorecido EdMunicipio EdMoedaSing EdMoedaPlur"},
      {45,
       "EdBanco45 EdLFval EdColVal MLFVAL EdLFE1 EdColE1 MLFE1 EdLFE2 EdcolE2 MLFE2 EdLFFav EdColFav MLFFav "
       "EdLFMuni EdColMuni MLFMuni EdColDia EdColMEs EdColAno"},
      {46, "Sim46 Nao46 EdNumero46"},
      {48, "rbsim48 rbnao48 rbpadrao48"},
      {49, "Tipo0_e49 Tipo1_e49 Tipo2_e49 Tipo3_e49"},
      {51,
       "EdDig1Ano51 EdDig2Ano51 EdDig3Ano51 EdDig4Ano51 EdBanco51 EdValor51 EdIA51 EdIA251 EdData51 EdVersoA51 "
       "EdVersoD51 EdFrente51 S51_cmc7 N51_cmc7"},
      {52, "EdCompr52"},
  };
  for (const auto& [number, names] : tabOrder) {
    const PanelDef* panel = FindPanel(number);
    ASSERT_NE(panel, nullptr) << number;
    std::string actual;
    for (const ControlDef& c : panel->controls) actual += (actual.empty() ? "" : " ") + c.name;
    EXPECT_EQ(actual, names) << number;
  }
}

// The definitions and the record the window starts from agree on them.
TEST(PanelDefs, WhichControlsStartChecked) {
  const PanelRecord start = StartRecord();
  for (const Group& group : Groups()) {
    SCOPED_TRACE(group.name);
    std::set<std::string> checked;
    for (const PanelDef& panel : group.panels())
      for (const ControlDef& c : panel.controls) {
        if (c.startChecked) checked.insert(c.name);
        if (c.IsToggle()) {
          EXPECT_EQ(start.Checked(c.name), c.startChecked) << c.name;
        }
      }
    EXPECT_EQ(checked, group.startChecked);
  }
  EXPECT_FALSE(start.Checked("CB_12"));
}

// The boxes with a mask, a start text or a length to keep, as the
// definitions give them and as the window's start record holds them.
TEST(PanelDefs, BoxesStartAsTheWindowShowsThem) {
  struct Box {
    std::string name;
    ControlKind kind;
    std::string mask, start;
    int maxLength;
  };
  const std::vector<Box> boxes = {
      // sale
      {"EdTaxa02", ControlKind::MaskEdit, "99,99;1; ", "  ,  ", 5},
      {"EdTaxa03", ControlKind::MaskEdit, "99,99;1; ", "  ,  ", 5},
      {"EdItem", ControlKind::MaskEdit, "999;0; ", "", 3},
      {"EdAtr1", ControlKind::Edit, "", " ", 1},
      {"EdAtr5", ControlKind::Edit, "", " ", 1},
      {"Edatr6", ControlKind::Edit, "", " ", 1},
      {"EdAtr8", ControlKind::Edit, "", " ", 1},
      // programming
      {"EdTaxa33", ControlKind::MaskEdit, "99,99;1; ", "  ,  ", 5},
      {"EdHora35", ControlKind::MaskEdit, "99:99:99;1; ", "  :  :  ", 8},
      {"EdData35", ControlKind::MaskEdit, "99/99/99;1; ", "  /  /  ", 8},
      {"EdJornal", ControlKind::ReadOnlyEdit, "", "S", 0},
      // cheque
      {"EdData24", ControlKind::MaskEdit, "99/99/9999;1;_", "  /  /    ", 10},
      {"EdData51", ControlKind::MaskEdit, "99/99/9999;1;_", "  /  /    ", 10},
      {"EdCompr52", ControlKind::MaskEdit, "999;0; ", "", 3},
      {"EdValor24", ControlKind::MaskEdit, "", "", 12},
      {"EdValor51", ControlKind::MaskEdit, "", "", 12},
  };
  const PanelRecord start = StartRecord();
  for (const Box& b : boxes) {
    const ControlDef* c = FindControl(b.name);
    ASSERT_NE(c, nullptr) << b.name;
    EXPECT_EQ(c->kind, b.kind) << b.name;
    EXPECT_EQ(c->mask, b.mask) << b.name;
    EXPECT_EQ(c->startText, b.start) << b.name;
    EXPECT_EQ(c->maxLength, b.maxLength) << b.name;
    EXPECT_EQ(start.Text(b.name), b.start) << b.name;
  }
}

// Every record from StartRecord() stands over one shared start state: what
// one record sets is its own, never its sibling's nor the next record's,
// and a record compares by its values wherever each is held.
TEST(PanelDefs, StartRecordsShareTheStartStateButNotTheirChanges) {
  PanelRecord first = StartRecord();
  const PanelRecord second = StartRecord();
  const std::string box = "EdDescricao";
  ASSERT_TRUE(first.HasText(box));
  ASSERT_TRUE(first.HasToggle("Tavo1"));
  const std::string startText = first.Text(box);
  const bool startChecked = first.Checked("Tavo1");
  first.SetText(box, "CAFE");
  first.SetChecked("Tavo1", !startChecked);
  first.SetText("NoSuchBox", "x");
  EXPECT_EQ(first.Text(box), "CAFE");
  EXPECT_EQ(first.Checked("Tavo1"), !startChecked);
  EXPECT_TRUE(first.HasText("NoSuchBox"));
  for (const PanelRecord& untouched : {second, StartRecord()}) {
    EXPECT_EQ(untouched.Text(box), startText);
    EXPECT_EQ(untouched.Checked("Tavo1"), startChecked);
    EXPECT_FALSE(untouched.HasText("NoSuchBox"));
  }
  EXPECT_FALSE(first == second);
  // The same values, one record holding them all itself.
  PanelRecord flat = StartValues();
  flat.SetText(box, "CAFE");
  flat.SetChecked("Tavo1", !startChecked);
  flat.SetText("NoSuchBox", "x");
  EXPECT_TRUE(first == flat);
  EXPECT_TRUE(second == StartValues());
  // Set back to the start, a value is the start's again.
  first.SetText(box, startText);
  first.SetChecked("Tavo1", startChecked);
  EXPECT_FALSE(first == second);  // "NoSuchBox" is still its own
}

TEST(PanelDefs, IndicatorComboHoldsItsThirtySevenItems) {
  const ControlDef* combo = FindControl("CBIndic09");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->kind, ControlKind::Combo);
  ASSERT_EQ(combo->items.size(), 37u);
  EXPECT_EQ(combo->items[0], "(00) Sem Mensagem ");
  EXPECT_EQ(combo->items[13], "(13) DRIVE THRU");
  EXPECT_EQ(combo->items[36], "(36) N.CHEQUE:");
  for (size_t i = 0; i < combo->items.size(); ++i)
    EXPECT_EQ(combo->items[i].substr(0, 4), "(" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ")");
}

}  // namespace
}  // namespace ecf
