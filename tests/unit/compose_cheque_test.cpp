// Exits, selection and command texts of the cheque and authentication
// commands, driven as a user would: type, leave, compose. Their panels as
// data are in panel_defs_test.cpp.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "commands/exits.h"
#include "commands/messages.h"
#include "commands/panel_def.h"
#include "commands/selection.h"
#include "protocol/text_cp1252.h"
#include "tests/unit/command_panel_fixture.h"

namespace ecf {
namespace {

using ChequeCommands = CommandPanel;

TEST_F(ChequeCommands, Command20Authentication) {
  const std::string fresh = Text(20);
  // A fresh record gives attribute 0, N, a 15-space code, N and a 20-space text: 4 + 38 + 1 = 43
  // bytes.
  EXPECT_EQ(fresh, Frame("20", "0N" + Spaces(15) + "N" + Spaces(20))) << "empty EdCabec contributes nothing";
  EXPECT_EQ(fresh.size(), 43u);

  // Three separate groups: each check leaves the others alone.
  for (const char* radio : {"Sim20", "Atr20_02", "Sim20_1"}) CheckRadio(record, radio);
  // These boxes are only typed, never left, so their text goes raw, padded to its field.
  Type("EdCodigo20", "ABC");
  Type("EdCabec", "1");
  Type("edtexto20", "TEXTO");
  const std::string text = Text(20);
  // EdCabec's "1" sits between the padded code and the second letter, which makes the text one
  // byte longer than fresh: 44.
  EXPECT_EQ(text, Frame("20", "2SABC" + Spaces(12) + "1S" + "TEXTO" + Spaces(15)));
  EXPECT_EQ(text.size(), 44u);
}

TEST_F(ChequeCommands, Command24ChequePrinting) {
  // Leaving pads the bank to three digits and shows the typed cents twelve wide.
  EXPECT_EQ(TypeAndLeave("EdBanco", "1"), "001");
  EXPECT_EQ(TypeAndLeave("EdValor24", "150"), Spaces(8) + "1,50");
  Type("EdTexto1", "PAGAR A");
  EXPECT_EQ(TypeAndLeave("EdData24", "14/12/2000"), "14/12/2000");
  const std::string text = Text(24);
  // Bank 3, amount digits 12, a side letter that is blank by default, two 60-wide text lines, year
  // choice 2 and eight date digits: 4+3+12+1+60+60+1+8+1 = 150.
  EXPECT_EQ(text, Frame("24", "001000000000150 PAGAR A" + Spaces(53) + Spaces(60) + "214122000"));
  EXPECT_EQ(text.size(), 150u);
  // The last ten bytes, without the brace, are the year-digit choice followed by the date.
  EXPECT_EQ(text.substr(text.size() - 10, 9), "214122000");
}

TEST_F(ChequeCommands, Command24Choices) {
  struct Case {
    std::vector<std::string> radios;
    char side, digits;
  };
  const std::vector<Case> cases = {
      {{}, ' ', '2'},  // "Frente (Inferior)" and two year digits at start
      {{"EdVerso1", "Ano1"}, 'S', '1'},
      {{"EdVerso2", "Ano4"}, 'N', '4'},
      {{"EdVerso3", "Ano3"}, ' ', '3'},
  };
  for (const auto& c : cases) {
    PanelRecord r = StartRecord();
    r.SetText("EdBanco", "341");
    r.SetText("EdData24", "01/02/2003");
    for (const auto& radio : c.radios) CheckRadio(r, radio);
    const std::string text = Compose(24, r).text;
    ASSERT_EQ(text.size(), 150u);
    // Index 19 is the side letter, after 4 frame bytes, 3 of bank and 12 of amount; EdVerso1, 2
    // and 3 give S, N and blank, and no choice also gives blank.
    EXPECT_EQ(text[4 + 3 + 12], c.side);
    EXPECT_EQ(text.substr(text.size() - 10), std::string(1, c.digits) + "01022003}")
        << "the date keeps four year digits whatever the choice";
  }
}

TEST_F(ChequeCommands, Command24And51NeverLeftBoxes) {
  // Empty bank numbers add nothing, an empty amount is twelve zeros, an
  // empty date eight spaces.
  EXPECT_EQ(Text(24), Frame("24", std::string(12, '0') + " " + Spaces(120) + "2" + Spaces(8)));
  // Command 51 differs from 24 here only by its leading cmc7 letter, which is N at start.
  EXPECT_EQ(Text(51), Frame("51", "N" + std::string(12, '0') + " " + Spaces(120) + "2" + Spaces(8)));
}

TEST_F(ChequeCommands, Command51CmcAndCheque) {
  for (const char* radio : {"S51_cmc7", "EdVersoA51", "EdDig4Ano51"}) CheckRadio(record, radio);
  EXPECT_EQ(TypeAndLeave("EdBanco51", "341"), "341");
  // 123456 shows as 1.234,56 and is sent as the twelve digits 000000123456.
  EXPECT_EQ(TypeAndLeave("EdValor51", "123456"), Spaces(4) + "1.234,56");
  Type("EdIA51", "A");
  Type("EdIA251", "B");
  TypeAndLeave("EdData51", "29/02/2000");
  const std::string text = Text(51);
  // cmc7 S, bank, amount, verso S, two 60-wide lines, year choice 4 and the date:
  // 4+1+3+12+1+60+60+1+8+1 = 151.
  EXPECT_EQ(text, Frame("51", "S341000000123456SA" + Spaces(59) + "B" + Spaces(59) + "429022000"));
  EXPECT_EQ(text.size(), 151u);

  // N51_cmc7 shares a group with S51_cmc7, so the first byte after the frame turns to N.
  CheckRadio(record, "N51_cmc7");
  EXPECT_EQ(Text(51)[4], 'N');
}

TEST_F(ChequeCommands, FixedCommands) {
  EXPECT_EQ(Text(25), "\x1b.25}");
  EXPECT_EQ(Text(26), "\x1b.26}");
  // With no panel, selection shows nothing and focuses BtEnvia, as SelectionFocus checks.
  EXPECT_EQ(FindPanel(25), nullptr);
  EXPECT_EQ(FindPanel(26), nullptr);
}

TEST_F(ChequeCommands, Command44ChequeData) {
  EXPECT_EQ(Text(44), Frame("44", Spaces(150)));
  Type("EdFavorecido", "JOSÉ");
  Type("EdMunicipio", "SÃO PAULO");
  Type("EdMoedaSing", "REAL");
  Type("EdMoedaPlur", "REAIS");
  const std::string text = Text(44);
  // The fields are 80, 30, 20 and 20 bytes, padded after CP1252 conversion: 4 + 150 + 1 = 155.
  EXPECT_EQ(text, Frame("44", Cp1252FromUtf8("JOSÉ") + Spaces(76) + Cp1252FromUtf8("SÃO PAULO") + Spaces(21) + "REAL" +
                                  Spaces(16) + "REAIS" + Spaces(15)));
  EXPECT_EQ(text.size(), 155u);
}

TEST_F(ChequeCommands, Command45ChequeFormat) {
  EXPECT_EQ(Text(45), Frame("45", "NNNNN")) << "boxes never left contribute nothing";
  // Leaving each box empty gives it the zero form it contributes, unlike the fresh record where it
  // contributes nothing.
  for (const auto& c : FindPanel(45)->controls)
    if (c.IsBox()) TypeAndLeave(c.name, "");
  const std::string empty = Text(45);
  EXPECT_EQ(empty, Frame("45",
                         "000"
                         "0N00"
                         "0N00"
                         "0N00"
                         "0N00"
                         "0N00"
                         "00"
                         "00"
                         "00"));
  // 4 frame bytes + 29 + the brace = 34.
  EXPECT_EQ(empty.size(), 34u);

  TypeAndLeave("EdBanco45", "1");
  TypeAndLeave("EdLFE2", "3");
  TypeAndLeave("EdcolE2", "7");
  CheckRadio(record, "MLFE2");
  TypeAndLeave("EdColMEs", "12");
  EXPECT_EQ(Text(45), Frame("45",
                            "0010N000N003S070N000N00"
                            "001200"));
}

TEST_F(ChequeCommands, Command46ReadingFormat) {
  // Only the yes/no letter goes, because EdNumero46 was never left.
  EXPECT_EQ(Text(46), Frame("46", "S"));
  EXPECT_EQ(TypeAndLeave("EdNumero46", "7"), "007");
  CheckRadio(record, "Nao46");
  EXPECT_EQ(Text(46), Frame("46", "N007"));
}

TEST_F(ChequeCommands, OneOfFixedTexts) {
  struct Case {
    int number;
    std::string radio, text;
  };
  const std::vector<Case> cases = {
      {48, "", "\x1b.48N}"},           {48, "rbsim48", "\x1b.48S}"},   {48, "rbnao48", "\x1b.48N}"},
      {48, "rbpadrao48", "\x1b.48P}"}, {49, "", "\x1b.490}"},          {49, "Tipo1_e49", "\x1b.491}"},
      {49, "Tipo2_e49", "\x1b.492}"},  {49, "Tipo3_e49", "\x1b.493}"}, {49, "Tipo0_e49", "\x1b.490}"},
  };
  for (const auto& c : cases) {
    PanelRecord r = StartRecord();
    if (!c.radio.empty()) CheckRadio(r, c.radio);
    EXPECT_EQ(Compose(c.number, r).text, c.text) << c.radio;
  }
  // A record with no radio of the group checked sends the start choice.
  PanelRecord none = StartRecord();
  // Unchecking each start radio leaves its group with none checked, yet composition still sends
  // the start choice.
  none.SetChecked("rbnao48", false);
  none.SetChecked("Tipo0_e49", false);
  none.SetChecked("Atr20_00", false);
  EXPECT_EQ(Compose(48, none).text, "\x1b.48N}");
  EXPECT_EQ(Compose(49, none).text, "\x1b.490}");
  EXPECT_EQ(Compose(20, none).text.substr(4, 1), "0");
}

TEST_F(ChequeCommands, Command52ChequeLength) {
  // Unlike other never-left boxes, the fresh length already goes as three zeros.
  EXPECT_EQ(Text(52), "\x1b.52000}");
  EXPECT_EQ(TypeAndLeave("EdCompr52", "85"), "085");
  EXPECT_EQ(Text(52), "\x1b.52085}");
}

TEST_F(ChequeCommands, DateChecks) {
  struct Case {
    std::string box, typed;
    bool ok;
  };
  // Refused are the blank mask, a two-digit year in a four-digit box, day 32 and 31 April;
  // 29/02/2004 is a leap day and passes.
  const std::vector<Case> cases = {
      {"EdData24", "  /  /    ", false}, {"EdData24", "14/12/20  ", false}, {"EdData24", "32/01/2000", false},
      {"EdData24", "14/12/2000", true},  {"EdData51", "  /  /    ", false}, {"EdData51", "31/04/2001", false},
      {"EdData51", "29/02/2004", true},
  };
  for (const auto& c : cases) {
    Type(c.box, c.typed);
    const ExitOutcome outcome = LeaveControl(c.box, record);
    EXPECT_EQ(outcome.ok, c.ok) << c.box << " " << c.typed;
    EXPECT_EQ(outcome.message, c.ok ? "" : Cp1252FromUtf8("Data Inválida !")) << c.box << " " << c.typed;
    EXPECT_EQ(record.Text(c.box), c.typed) << "left as typed";
  }
  PanelRecord fresh = StartRecord();
  // The start text of both boxes is not a valid date.
  EXPECT_FALSE(LeaveControl("EdData24", fresh).ok);
  EXPECT_FALSE(LeaveControl("EdData51", fresh).ok);
}

TEST_F(ChequeCommands, ExitForms) {
  // Each pair is the typed text and what the box shows after leaving: banks pad to three digits
  // but keep four, amounts show twelve wide with a thousands dot, a trailing space drops before
  // padding, and codes and names stay as typed.
  const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> cases = {
      {"EdBanco", {"", "000"}},
      {"EdBanco", {"1234", "1234"}},
      {"EdValor24", {"", Spaces(8) + "0,00"}},
      {"EdValor24", {"1234,5", Spaces(4) + "1.234,50"}},
      {"EdBanco45", {"12", "012"}},
      {"EdLFMuni", {"", "0"}},
      {"EdColAno", {"5", "05"}},
      {"EdColDia", {"5 ", "05"}},
      {"EdNumero46", {"", "000"}},
      {"EdBanco51", {"", "000"}},
      {"EdValor51", {"5", Spaces(8) + "0,05"}},
      {"EdCompr52", {"085", "085"}},
      {"EdCodigo20", {"12", "12"}},
      {"EdFavorecido", {"ab ", "ab "}},
  };
  for (const auto& [box, io] : cases) EXPECT_EQ(TypeAndLeave(box, io.first), io.second) << box << " " << io.first;
}

TEST_F(ChequeCommands, SelectionFocus) {
  // EdBanco holds 341 so that the comparison with the record before proves selection keeps it;
  // focus follows the first group's checked radio, except that 48 focuses nothing.
  ExpectSelections(
      {
          {20, {}, "Panel20", "Atr20_00"},
          {20, {{"Atr20_00", false}, {"Atr20_02", true}}, "Panel20", "Atr20_02"},
          {24, {}, "Panel24", "EdBanco"},
          {25, {}, "", "BtEnvia"},
          {26, {}, "", "BtEnvia"},
          {44, {}, "Panel44", "EdFavorecido"},
          {45, {}, "Panel45", "EdBanco45"},
          {46, {}, "Panel46", "Sim46"},
          {46, {{"Sim46", false}, {"Nao46", true}}, "Panel46", "Nao46"},
          {48, {}, "Panel48", ""},
          {48, {{"rbnao48", false}, {"rbsim48", true}}, "Panel48", ""},
          {49, {}, "Panel49", "Tipo0_e49"},
          {49, {{"Tipo0_e49", false}, {"Tipo2_e49", true}}, "Panel49", "Tipo2_e49"},
          {49, {{"Tipo0_e49", false}, {"Tipo3_e49", true}}, "Panel49", "Tipo3_e49"},
          {51, {}, "Panel51", "N51_cmc7"},
          {51, {{"S51_cmc7", true}}, "Panel51", "S51_cmc7"},
          {52, {}, "Panel52", "EdCompr52"},
      },
      "EdBanco", "341");
}

}  // namespace
}  // namespace ecf
