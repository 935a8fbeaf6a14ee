// Exits, list builders, selection and command texts of the programming
// commands, driven as a user would: type, leave, press, compose. Their
// panels as data are in panel_defs_test.cpp.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "commands/exits.h"
#include "commands/messages.h"
#include "commands/panel_def.h"
#include "commands/selection.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"
#include "tests/unit/command_panel_fixture.h"

namespace ecf {
namespace {

using ProgrammingCommands = CommandPanel;

TEST_F(ProgrammingCommands, Command30OnlyEcfVisited) {
  EXPECT_EQ(TypeAndLeave("EdECF", "1"), "001");
  const std::string text = Text(30);
  // Only EdECF was left, so the four-digit item count is missing: 4 + 53 + 1 = 58, four less than
  // the full text below.
  EXPECT_EQ(text, Frame("30", "N001NN" + Spaces(5) + Spaces(40) + "NN"));
  EXPECT_EQ(text.size(), 58u);
}

TEST_F(ProgrammingCommands, Command30EveryFieldInWireOrder) {
  // Each pair is its own group: checking one "Sim" must not clear another.
  for (const char* radio : {"Sim30", "Nao30_2", "Sim30_1", "NIOF", "Siss"}) CheckRadio(record, radio);
  TypeAndLeave("EdECF", "12");
  EXPECT_EQ(TypeAndLeave("EdCifrao", "R$"), "R$");  // no exit handler: two characters stay two
  // EdItens pads to four digits on leaving.
  EXPECT_EQ(TypeAndLeave("EdItens", "10"), "0010");
  // The registration boxes are only typed; each goes padded to 10.
  Type("edCNPJ31", "1234567890");
  Type("edie31", "ie");
  Type("edim31", "im");
  Type("edcpf31", "cpf");
  const std::string text = Text(30);
  // Centavos, ECF, Cifrão before Quant, sign, items, CNPJ, I.E., I.M., CPF, IOF, ISS.
  EXPECT_EQ(text, Frame("30", "S012SNR$   00101234567890ie        im        cpf       NS"));
  // 62 = 4 + 57 + 1; the 40 bytes from CNPJ to CPF match the 40 spaces of the fresh text.
  EXPECT_EQ(text.size(), 62u);
}

TEST_F(ProgrammingCommands, Command31HeaderLines) {
  EXPECT_EQ(Text(31), Frame("31", "SN" + Spaces(205))) << "EdSaltos never visited contributes nothing";
  // Leaving EdSaltos empty shows 0, which then sits between the two letters.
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
  // The rate box starts as its empty mask.
  EXPECT_EQ(record.Text("EdTaxa33"), "  ,  ");
  Type("EdCodigo33", "01");
  EXPECT_EQ(TypeAndLeave("EdTaxa33", "18,00"), "18,00");
  // A press returns the control to focus next.
  EXPECT_EQ(Press("BtAplicar33"), "EdCodigo33");
  EXPECT_EQ(Press("BtAplicar33"), "EdCodigo33");
  EXPECT_EQ(record.Text("EdDescricao33"), "01 180001 1800");
  EXPECT_EQ(record.Text("EdCodigo33"), "01");  // the feeding boxes keep their text
  EXPECT_EQ(record.Text("EdTaxa33"), "18,00");
  EXPECT_EQ(Text(33), Frame("33", "01 180001 1800"));

  // A rate with one digit typed, and a blank one.
  EXPECT_EQ(TypeAndLeave("EdTaxa33", "5 ,  "), " 5,00");
  // The one-digit rate showed as " 5,00"; its blank digit goes as 0, giving 0500.
  Press("BtAplicar33");
  Type("EdCodigo33", "");
  EXPECT_EQ(TypeAndLeave("EdTaxa33", "  ,  "), " 0,00");
  Press("BtAplicar33");
  // A blank code goes as two spaces and a blank rate as 0000.
  EXPECT_EQ(Text(33), Frame("33", "01 180001 180001 0500   0000"));

  EXPECT_EQ(Press("BtLimpar33"), "EdCodigo33");
  // BtLimpar33 empties the list, leaving only the frame.
  EXPECT_EQ(Text(33), "\x1b.33}");
}

TEST_F(ProgrammingCommands, Command34RegistrationData) {
  // There are three fields of 22, 21 and 16 bytes, so 59 spaces when fresh.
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
  // The presets and the selection replace this with the clock's time.
  Type("EdHora35", "01:02:03");  // replaced on every selection
  ApplyActivationPresets(record, clock);
  const SelectionSetup setup = SelectCommand(35, record, clock);
  EXPECT_EQ(setup.panel, "Panel35");
  EXPECT_EQ(setup.focus, "EdHora35");
  // Both boxes now hold the 14/12/2000 14:05:09 clock, and leaving them keeps it.
  EXPECT_EQ(Leave("EdHora35"), "14:05:09");
  EXPECT_EQ(Leave("EdData35"), "14/12/00");
  const std::string text = Text(35);
  // Separators drop: HHMMSS then DDMMYY, 4 + 12 + 1 = 17.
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
  // The first entry of an empty list is headed by the checked flag letter, and the legend pads to
  // 15.
  EXPECT_EQ(record.Text("EdDescricao38"), "SBEBIDAS" + Spaces(8));

  CheckRadio(record, "Nao38");
  Type("EdLegenda38", "LANCHES");
  Press("BtAplicar38");
  // Nao38 is checked, but the list is not empty, so no letter is added.
  EXPECT_EQ(Text(38), Frame("38", "SBEBIDAS" + Spaces(8) + "LANCHES" + Spaces(8)));

  record.SetText("EdDescricao38", "");  // emptied by hand
  Press("BtAplicar38");
  // Once emptied, the list takes the flag again, now N.
  EXPECT_EQ(Text(38), Frame("38", "NLANCHES" + Spaces(8)));

  EXPECT_EQ(Press("BtLimpar38"), "EdLegenda38");
  EXPECT_EQ(Text(38), "\x1b.38}");
}

TEST_F(ProgrammingCommands, Command39LinkedCnfIsRaw) {
  Type("EdLegenda39", "DINHEIRO");
  EXPECT_EQ(Press("Button1"), "CNF39");
  // The entry is CNF39 raw followed by the legend padded to 15, and Button1 returns CNF39 as the
  // next focus.
  EXPECT_EQ(record.Text("EdDescricao39"), "DINHEIRO" + Spaces(7)) << "empty CNF39 adds nothing";
  Type("CNF39", "S");
  Type("EdLegenda39", "CHEQUE");
  Press("Button1");
  // The CNF39 "S" goes unpadded before CHEQUE plus 9 spaces.
  EXPECT_EQ(Text(39), Frame("39", "DINHEIRO" + Spaces(7) + "SCHEQUE" + Spaces(9)));
  EXPECT_EQ(Press("BtLimpar39"), "EdLegenda39");
  EXPECT_EQ(Text(39), "\x1b.39}");
}

TEST_F(ProgrammingCommands, Command40Logo) {
  EXPECT_EQ(Text(40), "\x1b.40}") << "an extension never left contributes nothing";
  EXPECT_EQ(TypeAndLeave("EdExtensao", "7"), "007");
  Type("EdDados", "01 02 03");
  // Spaces are dropped from EdDados in the command only.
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
    // BtAplicar46 builds this panel's entry from the checked sign and the three 15-wide boxes.
    EXPECT_EQ(Press("BtAplicar46"), "EdLegenda47");
    EXPECT_EQ(Text(47), Frame("47", sign + "TITULO" + Spaces(9) + "CHAVE" + Spaces(10) + std::string(15, 'n')))
        << radio;
    // Clearing after each sign keeps one entry per composition.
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
  // Each press adds seven bytes, and the 4 frame bytes and the brace add 5: 565.
  EXPECT_EQ(text.size(), 5u + 80 * 7);
  EXPECT_FALSE(FitsCommandBuffer(text));
}

TEST_F(ProgrammingCommands, TimeAndDateChecks) {
  struct Case {
    std::string box, typed, message;
  };
  // Refused are the blank masks, hour 25, a blank digit and 31 February; 23:59:59 and 29/02/00
  // pass.
  const std::vector<Case> cases = {
      {"EdHora35", "  :  :  ", MsgHorarioInvalido()},
      {"EdHora35", "25:00:00", MsgHorarioInvalido()},
      {"EdHora35", "12:3 :00", MsgHorarioInvalido()},
      {"EdData35", "  /  /  ", MsgDataInvalida()},
      {"EdData35", "31/02/00", MsgDataInvalida()},
      {"EdHora35", "23:59:59", ""},
      {"EdData35", "29/02/00", ""},
  };
  EXPECT_EQ(MsgHorarioInvalido(), Cp1252FromUtf8("Horário Inválido !"));
  for (const auto& c : cases) {
    Type(c.box, c.typed);
    const ExitOutcome outcome = LeaveControl(c.box, record);
    // An empty expected message means the exit accepts.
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
  // EdDescricao38 holds text so that the record check proves selection keeps it; focus is the
  // checked radio, or empty when its pair has none checked.
  ExpectSelections(
      {
          {30, {}, "Panel30", ""},  // neither Centavos radio: the focus stays where it is
          {30, {{"Nao30", true}}, "Panel30", "Nao30"},
          {30, {{"Sim30", true}}, "Panel30", "Sim30"},
          {31, {}, "Panel31", "EdSaltos"},
          {33, {}, "Panel33", "EdCodigo33"},
          {34, {}, "Panel34", "EdCGC"},
          {36, {}, "Panel36", "Sim36"},
          {36, {{"Sim36", false}, {"Nao36", true}}, "Panel36", "Nao36"},
          {36, {{"Sim36", false}}, "Panel36", ""},
          {38, {}, "Panel38", "Sim38"},
          {38, {{"Sim38", false}, {"Nao38", true}}, "Panel38", "Nao38"},
          {39, {}, "Panel39", "CNF39"},
          {40, {}, "Panel40", "EdExtensao"},
          {47, {}, "Panel47", "EdInclusao"},
          {47, {{"EdInclusao", false}, {"EdExclusao", true}}, "Panel47", "EdExclusao"},
      },
      "EdDescricao38", "Skept");
}

}  // namespace
}  // namespace ecf
