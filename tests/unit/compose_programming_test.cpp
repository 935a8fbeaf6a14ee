// Panels, exits, list builders, selection and command texts of the
// programming commands, driven as a user would: type, leave, press, compose.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "commands/exits.h"
#include "commands/messages.h"
#include "commands/panel_def.h"
#include "commands/selection.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

std::string Frame(const std::string& number, const std::string& body) { return "\x1b." + number + body + "}"; }
std::string Spaces(size_t n) { return std::string(n, ' '); }

class ProgrammingCommands : public ::testing::Test {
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
  std::string Text(int number) {
    const Composition c = Compose(number, record);
    EXPECT_TRUE(c.continuation.empty()) << number;
    return c.text;
  }
};

TEST_F(ProgrammingCommands, Command30OnlyEcfVisited) {
  EXPECT_EQ(TypeAndLeave("EdECF", "1"), "001");
  const std::string text = Text(30);
  EXPECT_EQ(text, Frame("30", "N001NN" + Spaces(5) + Spaces(40) + "NN"));
  EXPECT_EQ(text.size(), 58u);
}

TEST_F(ProgrammingCommands, Command30EveryFieldInWireOrder) {
  // Each pair is its own group: checking one "Sim" must not clear another.
  for (const char* radio : {"Sim30", "Nao30_2", "Sim30_1", "NIOF", "Siss"}) CheckRadio(record, radio);
  TypeAndLeave("EdECF", "12");
  EXPECT_EQ(TypeAndLeave("EdCifrao", "R$"), "R$");  // no exit handler: two characters stay two
  EXPECT_EQ(TypeAndLeave("EdItens", "10"), "0010");
  Type("edCNPJ31", "1234567890");
  Type("edie31", "ie");
  Type("edim31", "im");
  Type("edcpf31", "cpf");
  const std::string text = Text(30);
  // Centavos, ECF, Cifrão before Quant, sign, items, CNPJ, I.E., I.M., CPF, IOF, ISS.
  EXPECT_EQ(text, Frame("30", "S012SNR$   00101234567890ie        im        cpf       NS"));
  EXPECT_EQ(text.size(), 62u);
}

TEST_F(ProgrammingCommands, Command31HeaderLines) {
  EXPECT_EQ(Text(31), Frame("31", "SN" + Spaces(205))) << "EdSaltos never visited contributes nothing";
  EXPECT_EQ(TypeAndLeave("EdSaltos", ""), "0");
  EXPECT_EQ(Text(31).size(), 213u);
  EXPECT_EQ(Text(31), Frame("31", "S0N" + Spaces(205)));

  CheckRadio(record, "Sim31");
  Type("Atr31_2", "2");
  Type("Cliche2", "LOJA");
  Type("Cliche5", std::string(40, 'x'));
  EXPECT_EQ(Text(31), Frame("31", "S0S" + Spaces(41) + "2LOJA" + Spaces(36) + Spaces(82) + " " + std::string(40, 'x')));
}

TEST_F(ProgrammingCommands, Command33RateList) {
  EXPECT_EQ(Text(33), "\x1b.33}");
  EXPECT_EQ(record.Text("EdTaxa33"), "  ,  ");
  Type("EdCodigo33", "01");
  EXPECT_EQ(TypeAndLeave("EdTaxa33", "18,00"), "18,00");
  EXPECT_EQ(Press("BtAplicar33"), "EdCodigo33");
  EXPECT_EQ(Press("BtAplicar33"), "EdCodigo33");
  EXPECT_EQ(record.Text("EdDescricao33"), "01 180001 1800");
  EXPECT_EQ(record.Text("EdCodigo33"), "01");  // the feeding boxes keep their text
  EXPECT_EQ(record.Text("EdTaxa33"), "18,00");
  EXPECT_EQ(Text(33), Frame("33", "01 180001 1800"));

  // A rate with one digit typed, and a blank one.
  EXPECT_EQ(TypeAndLeave("EdTaxa33", "5 ,  "), " 5,00");
  Press("BtAplicar33");
  Type("EdCodigo33", "");
  EXPECT_EQ(TypeAndLeave("EdTaxa33", "  ,  "), " 0,00");
  Press("BtAplicar33");
  EXPECT_EQ(Text(33), Frame("33", "01 180001 180001 0500   0000"));

  EXPECT_EQ(Press("BtLimpar33"), "EdCodigo33");
  EXPECT_EQ(Text(33), "\x1b.33}");
}

TEST_F(ProgrammingCommands, Command34RegistrationData) {
  EXPECT_EQ(Text(34), Frame("34", Spaces(59)));
  Type("EdCGC", std::string(22, 'c'));
  Type("EdIE", "ie");
  Type("EdIM", "im");
  const std::string text = Text(34);
  EXPECT_EQ(text, Frame("34", std::string(22, 'c') + "ie" + Spaces(19) + "im" + Spaces(14)));
  EXPECT_EQ(text.size(), 64u);
}

TEST_F(ProgrammingCommands, Command35ClockFromSelectionAndActivation) {
  SettableClock clock;
  clock.Set(DateTime{2000, 12, 14, 14, 5, 9});
  Type("EdHora35", "01:02:03");  // replaced on every selection
  ApplyActivationPresets(record, clock);
  const SelectionSetup setup = SelectCommand(35, record, clock);
  EXPECT_EQ(setup.panel, "Panel35");
  EXPECT_EQ(setup.focus, "EdHora35");
  EXPECT_EQ(Leave("EdHora35"), "14:05:09");
  EXPECT_EQ(Leave("EdData35"), "14/12/00");
  const std::string text = Text(35);
  EXPECT_EQ(text, Frame("35", "140509141200"));
  EXPECT_EQ(text.size(), 17u);
}

TEST_F(ProgrammingCommands, Command36DaylightSaving) {
  EXPECT_EQ(Text(36), Frame("36", "S"));
  CheckRadio(record, "Nao36");
  EXPECT_EQ(Text(36), Frame("36", "N"));
}

TEST_F(ProgrammingCommands, Command38FlagHeadsOnlyAnEmptyList) {
  Type("EdLegenda38", "BEBIDAS");
  EXPECT_EQ(Press("BtAplicar38"), "EdLegenda38");
  EXPECT_EQ(record.Text("EdDescricao38"), "SBEBIDAS" + Spaces(8));

  CheckRadio(record, "Nao38");
  Type("EdLegenda38", "LANCHES");
  Press("BtAplicar38");
  EXPECT_EQ(Text(38), Frame("38", "SBEBIDAS" + Spaces(8) + "LANCHES" + Spaces(8)));

  record.SetText("EdDescricao38", "");  // emptied by hand
  Press("BtAplicar38");
  EXPECT_EQ(Text(38), Frame("38", "NLANCHES" + Spaces(8)));

  EXPECT_EQ(Press("BtLimpar38"), "EdLegenda38");
  EXPECT_EQ(Text(38), "\x1b.38}");
}

TEST_F(ProgrammingCommands, Command39LinkedCnfIsRaw) {
  Type("EdLegenda39", "DINHEIRO");
  EXPECT_EQ(Press("Button1"), "CNF39");
  EXPECT_EQ(record.Text("EdDescricao39"), "DINHEIRO" + Spaces(7)) << "empty CNF39 adds nothing";
  Type("CNF39", "S");
  Type("EdLegenda39", "CHEQUE");
  Press("Button1");
  EXPECT_EQ(Text(39), Frame("39", "DINHEIRO" + Spaces(7) + "SCHEQUE" + Spaces(9)));
  EXPECT_EQ(Press("BtLimpar39"), "EdLegenda39");
  EXPECT_EQ(Text(39), "\x1b.39}");
}

TEST_F(ProgrammingCommands, Command40Logo) {
  EXPECT_EQ(Text(40), "\x1b.40}") << "an extension never left contributes nothing";
  EXPECT_EQ(TypeAndLeave("EdExtensao", "7"), "007");
  Type("EdDados", "01 02 03");
  EXPECT_EQ(Text(40), Frame("40", "007010203"));
  EXPECT_EQ(record.Text("EdDados"), "01 02 03") << "the composition never changes a box";

  EXPECT_EQ(TypeAndLeave("EdExtensao", "12345"), "12345");  // neither cut nor refused
  EXPECT_EQ(Text(40), Frame("40", "12345010203"));
}

TEST_F(ProgrammingCommands, Command47EntrySign) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"EdInclusao", "+"}, {"EdAlteracao", "="}, {"EdExclusao", "-"}};
  Type("EdLegenda47", "TITULO");
  Type("EdLegendaC47", "CHAVE");
  Type("EdNovaLEgenda47", std::string(15, 'n'));
  for (const auto& [radio, sign] : cases) {
    CheckRadio(record, radio);
    EXPECT_EQ(Press("BtAplicar46"), "EdLegenda47");
    EXPECT_EQ(Text(47), Frame("47", sign + "TITULO" + Spaces(9) + "CHAVE" + Spaces(10) + std::string(15, 'n')))
        << radio;
    EXPECT_EQ(Press("BtLImpar47"), "EdLegenda47");
  }
  EXPECT_EQ(Text(47), "\x1b.47}");
}

TEST_F(ProgrammingCommands, LongListsAreComposedWhole) {
  // The composition measures nothing; the exchange refuses what does not fit.
  Type("EdCodigo33", "01");
  TypeAndLeave("EdTaxa33", "18,00");
  for (int i = 0; i < 80; ++i) Press("BtAplicar33");
  const std::string text = Text(33);
  EXPECT_EQ(text.size(), 5u + 80 * 7);
  EXPECT_FALSE(FitsCommandBuffer(text));
}

TEST_F(ProgrammingCommands, TimeAndDateChecks) {
  struct Case {
    std::string box, typed, message;
  };
  const std::vector<Case> cases = {
      {"EdHora35", "  :  :  ", MsgHorarioInvalido()}, {"EdHora35", "25:00:00", MsgHorarioInvalido()},
      {"EdHora35", "12:3 :00", MsgHorarioInvalido()}, {"EdData35", "  /  /  ", MsgDataInvalida()},
      {"EdData35", "31/02/00", MsgDataInvalida()},    {"EdHora35", "23:59:59", ""},
      {"EdData35", "29/02/00", ""},
  };
  EXPECT_EQ(MsgHorarioInvalido(), Cp1252FromUtf8("Horário Inválido !"));
  for (const auto& c : cases) {
    Type(c.box, c.typed);
    const ExitOutcome outcome = LeaveControl(c.box, record);
    EXPECT_EQ(outcome.ok, c.message.empty()) << c.box << " " << c.typed;
    EXPECT_EQ(outcome.message, c.message) << c.box << " " << c.typed;
    EXPECT_EQ(record.Text(c.box), c.typed) << "left as typed";
  }
  // A fresh panel's boxes hold the empty masks, which fail too.
  PanelRecord fresh = StartRecord();
  EXPECT_FALSE(LeaveControl("EdHora35", fresh).ok);
  EXPECT_FALSE(LeaveControl("EdData35", fresh).ok);
}

TEST_F(ProgrammingCommands, SelectionFocus) {
  struct Case {
    int number;
    std::vector<std::pair<std::string, bool>> toggles;
    std::string focus;
  };
  const std::vector<Case> cases = {
      {30, {}, ""},  // neither Centavos radio: the focus stays where it is
      {30, {{"Nao30", true}}, "Nao30"},
      {30, {{"Sim30", true}}, "Sim30"},
      {31, {}, "EdSaltos"},
      {33, {}, "EdCodigo33"},
      {34, {}, "EdCGC"},
      {36, {}, "Sim36"},
      {36, {{"Sim36", false}, {"Nao36", true}}, "Nao36"},
      {36, {{"Sim36", false}}, ""},
      {38, {}, "Sim38"},
      {38, {{"Sim38", false}, {"Nao38", true}}, "Nao38"},
      {39, {}, "CNF39"},
      {40, {}, "EdExtensao"},
      {47, {}, "EdInclusao"},
      {47, {{"EdInclusao", false}, {"EdExclusao", true}}, "EdExclusao"},
  };
  SettableClock clock;
  clock.Set(DateTime{2000, 12, 14, 14, 5, 9});
  for (const auto& c : cases) {
    PanelRecord r = StartRecord();
    for (const auto& [name, on] : c.toggles) r.SetChecked(name, on);
    r.SetText("EdDescricao38", "Skept");
    const PanelRecord before = r;
    const SelectionSetup setup = SelectCommand(c.number, r, clock);
    EXPECT_EQ(setup.panel, "Panel" + std::to_string(c.number));
    EXPECT_EQ(setup.focus, c.focus) << c.number;
    EXPECT_EQ(r, before) << c.number << ": selection clears or presets nothing";
  }
}

// Names are record keys: one typo in case and a composition reads nothing.
TEST(ProgrammingPanelDefs, TabOrderMasksAndUniqueNames) {
  const std::map<int, std::string> tabOrder = {
      {30, "Sim30 Nao30 Sim30_2 Nao30_2 Sim30_1 Nao30_1 EdECF EdCifrao EdItens edCNPJ31 edie31 edim31 edcpf31 SIOF "
           "NIOF Siss Niss"},
      {31, "EdJornal EdSaltos Sim31 Nao31 Atr31_1 Cliche1 Atr31_2 Cliche2 Atr31_3 Cliche3 Atr31_4 Cliche4 Atr31_5 "
           "Cliche5"},
      {33, "EdCodigo33 EdTaxa33 BtAplicar33 EdDescricao33 BtLimpar33"},
      {34, "EdCGC EdIE EdIM"},
      {35, "EdHora35 EdData35"},
      {36, "Sim36 Nao36"},
      {38, "Sim38 Nao38 EdLegenda38 BtAplicar38 EdDescricao38 BtLimpar38"},
      {39, "CNF39 EdLegenda39 Button1 EdDescricao39 BtLimpar39"},
      {40, "EdExtensao EdDados"},
      {47, "EdInclusao EdAlteracao EdExclusao EdLegenda47 EdLegendaC47 EdNovaLEgenda47 BtAplicar46 EdDescricao47 "
           "BtLImpar47"},
  };
  for (const auto& [number, names] : tabOrder) {
    const PanelDef* panel = FindPanel(number);
    ASSERT_NE(panel, nullptr) << number;
    std::string actual;
    for (const auto& c : panel->controls) actual += (actual.empty() ? "" : " ") + c.name;
    EXPECT_EQ(actual, names) << number;
    EXPECT_TRUE(HasComposition(number)) << number;
  }

  std::map<std::string, int> uses;
  for (const auto& panel : AllPanels())
    for (const auto& c : panel.controls) ++uses[c.name];
  for (const auto& panel : ProgrammingPanels())
    for (const auto& c : panel.controls) EXPECT_EQ(uses[c.name], 1) << c.name << " is not unique";

  // Every other pair starts with neither radio selected, every check box clear.
  const std::set<std::string> startChecked = {"Nao31", "Sim36", "Sim38", "EdInclusao"};
  std::set<std::string> actualChecked;
  for (const auto& panel : ProgrammingPanels())
    for (const auto& c : panel.controls)
      if (c.startChecked) actualChecked.insert(c.name);
  EXPECT_EQ(actualChecked, startChecked);

  struct Masked {
    std::string name, mask, start;
    int maxLength;
  };
  for (const auto& m : std::vector<Masked>{{"EdTaxa33", "99,99;1; ", "  ,  ", 5},
                                           {"EdHora35", "99:99:99;1; ", "  :  :  ", 8},
                                           {"EdData35", "99/99/99;1; ", "  /  /  ", 8}}) {
    const ControlDef* c = FindControl(m.name);
    ASSERT_NE(c, nullptr) << m.name;
    EXPECT_EQ(c->kind, ControlKind::MaskEdit) << m.name;
    EXPECT_EQ(c->mask, m.mask) << m.name;
    EXPECT_EQ(c->startText, m.start) << m.name;
    EXPECT_EQ(c->maxLength, m.maxLength) << m.name;
  }
  const ControlDef* journal = FindControl("EdJornal");
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(journal->kind, ControlKind::ReadOnlyEdit);
  EXPECT_EQ(journal->startText, "S");
}

}  // namespace
}  // namespace ecf
