// Sale and receipt commands (01-12, 17, 19): exit recipes, list builders,
// selection focus and the exact command texts, driven as the window drives
// them. Their panels as data are in panel_defs_test.cpp.
#include <gtest/gtest.h>

#include "commands/exits.h"
#include "commands/panel_def.h"
#include "commands/selection.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

// Builds padding of n spaces for the expected texts.
std::string Sp(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string Esc(const std::string& rest) { return std::string(1, '\x1b') + rest; }

// Each test starts from StartRecord, and only the helpers, radios and presses change it.
class SalePanel : public ::testing::Test {
 protected:
  PanelRecord record = StartRecord();

  void Type(const std::string& name, const std::string& utf8) {
    // Refuses names that are not text boxes; an ASSERT in this helper ends only the helper, and
    // the test goes on with the failure recorded.
    ASSERT_TRUE(record.HasText(name)) << name << " is no box";
    record.SetText(name, Cp1252FromUtf8(utf8));
  }
  // Types into a box and leaves it, as tabbing out of it does.
  void TypeAndLeave(const std::string& name, const std::string& utf8) {
    Type(name, utf8);
    // The exit must accept, after which the box holds its display form.
    ASSERT_TRUE(LeaveControl(name, record).ok);
  }
  std::string Text(int number) { return Compose(number, record).text; }
};

// ---- exit recipes ---------------------------------------------------------

TEST_F(SalePanel, LeavingABoxRewritesItInItsDisplayForm) {
  struct Case {
    const char* box;
    const char* typed;
    std::string shown;
  };
  // Display widths differ by box: quantity 8 with three decimals, unit 8, EDvalor06 and EdValor11
  // 11, the other values 12; rates show dd,dd, and EdTitulo, EdCOO, EdMod19 and EdParcela19 pad on
  // the right.
  const std::vector<Case> cases = {
      {"EdQtde", "2", Sp(3) + "2,000"},
      {"EdQtde", "2,5", Sp(3) + "2,500"},
      {"EdUnitario", "123456", "1.234,56"},
      {"EdUnitario", "5", Sp(4) + "0,05"},
      {"EdTotal", "246912", Sp(4) + "2.469,12"},
      {"EdTamcod", "5", "05"},
      {"EdTaxa02", "5 ,  ", " 5,00"},
      {"EdTaxa02", "10", "10,00"},
      {"EdValor02", "1234", Sp(7) + "12,34"},
      {"EdValor03", "1234", Sp(7) + "12,34"},
      {"EdTaxa03", "5 ,  ", " 5,00"},
      {"EdTaxa03", "12,5 ", "12,50"},
      {"EdItem", "7", "007"},
      {"edmodeb06", "1", "01"},
      {"EDvalor06", "1234", Sp(6) + "12,34"},
      {"edmodcred", "3", "03"},
      {"EdCodigo07", "7", "07"},
      {"EdValor07", "1", Sp(8) + "0,01"},
      {"EdCodigo10", "1", "01"},
      {"EdValor10", "1234", Sp(7) + "12,34"},
      {"EdCodigo11", "4", "04"},
      {"EdPerc11", "10", "10,00"},
      {"EdValor11", "1234", Sp(6) + "12,34"},
      {"EdTitulo", "0", "0 "},
      {"EdCOO", "12", "12  "},
      {"EdMod19", "1", "1 "},
      {"EdParcela19", "3", "3 "},
      // Boxes without a normaliser keep what was typed.
      {"EdCodigo", " 12", " 12"},
      {"EdDescricao2", "x ", "x "},
      {"EdCGC19", "1", "1"},
      {"EdDescricao08", " a", " a"},
  };
  for (const auto& c : cases) {
    Type(c.box, c.typed);
    EXPECT_TRUE(LeaveControl(c.box, record).ok) << c.box;
    EXPECT_EQ(record.Text(c.box), c.shown) << c.box << " typed '" << c.typed << "'";
  }
}

// ---- selection ------------------------------------------------------------

TEST_F(SalePanel, SelectionShowsThePanelAndFocusesItsFirstBox) {
  SettableClock clock;
  clock.Set({2023, 12, 14, 10, 0, 0});
  // Commands 8 and 9 focus their start attribute radio, and 12 has a panel but no focus.
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "EdCodigo"},   {2, "EdTaxa02"}, {3, "EdTaxa03"},  {4, "EdItem"},      {6, "edmodeb06"},
      {7, "EdCodigo07"}, {8, "At08_00"},  {9, "AT9_00"},    {10, "EdCodigo10"}, {11, "EdCodigo11"},
      {12, ""},          {17, "EdCGC17"}, {19, "EdTitulo"},
  };
  for (const auto& [number, focus] : cases) {
    const SelectionSetup setup = SelectCommand(number, record, clock);
    // Numbers below 10 take a leading zero, as in Panel01.
    EXPECT_EQ(setup.panel, "Panel" + std::string(number < 10 ? "0" : "") + std::to_string(number));
    EXPECT_EQ(setup.focus, focus) << number;
  }
  // Command 5 has no panel, so focus goes to BtEnvia.
  const SelectionSetup none = SelectCommand(5, record, clock);
  EXPECT_EQ(none.panel, "");
  EXPECT_EQ(none.focus, "BtEnvia");
}

TEST_F(SalePanel, AttributePanelsFocusTheCheckedAttribute) {
  SettableClock clock;
  // Focus follows whichever attribute radio is checked, and checking AT9_02 unchecks AT9_00.
  CheckRadio(record, "At08_08");
  EXPECT_EQ(SelectCommand(8, record, clock).focus, "At08_08");
  CheckRadio(record, "At08_Fim");
  EXPECT_EQ(SelectCommand(8, record, clock).focus, "At08_Fim");
  CheckRadio(record, "AT9_02");
  EXPECT_EQ(SelectCommand(9, record, clock).focus, "AT9_02");
  EXPECT_FALSE(record.Checked("AT9_00"));
}

// ---- command texts --------------------------------------------------------

TEST_F(SalePanel, Command01WorkedExampleByteForByte) {
  Type("EdCodigo", "123");
  TypeAndLeave("EdQtde", "2");
  TypeAndLeave("EdUnitario", "123456");
  TypeAndLeave("EdTotal", "246912");
  Type("EdDescricao", "CAFE");
  Type("EdTributacao", "T01");
  // The display forms are checked first, since the command is built from them.
  ASSERT_EQ(record.Text("EdQtde"), "   2,000");
  ASSERT_EQ(record.Text("EdTotal"), "    2.469,12");
  // Code 13, quantity 7 digits with three decimals, unit 9, total 12, description 24 and
  // EdTributacao 3: 4 + 68 + 1 = 73.
  const std::string expected =
      Esc(".01") + "123" + Sp(10) + "0002000" + "000123456" + "000000246912" + "CAFE" + Sp(20) + "T01" + "}";
  EXPECT_EQ(Text(1), expected);
  EXPECT_EQ(Text(1).size(), 73u);
  EXPECT_TRUE(Compose(1, record).continuation.empty());
}

TEST_F(SalePanel, Command01OptionalTail) {
  // The head with every box empty has 13 spaces for the code, zeros for the three numbers, then 24
  // + 3 spaces.
  const std::string head = Esc(".01") + Sp(13) + "0000000" + "000000000" + "000000000000" + Sp(24) + Sp(3);
  struct Case {
    const char* codeLength;
    std::string complement;
    std::string tail;
  };
  // A nonzero code length goes as two digits and wins, while 0 or 00 counts as none; otherwise a
  // description that is not blank within its 40 goes padded to 40.
  const std::vector<Case> cases = {
      {"", "", ""},                       // 73 characters
      {"05", "PROMO", "05"},              // the code length wins over the description
      {"5", "", "05"},                    // padded on composition even if never left
      {"00", "PROMO", "PROMO" + Sp(35)},  // 113 characters
      {"", "PROMO", "PROMO" + Sp(35)},
      {"", "   ", ""},  // a blank description is not sent
      {"", "  x", "  x" + Sp(37)},
      {"", Sp(41), Sp(41)},  // longer than its 40, so not the blank one (typed here past its limit)
      {"0", "PROMO", "PROMO" + Sp(35)},
  };
  for (const auto& c : cases) {
    Type("EdTamcod", c.codeLength);
    Type("EdDescricao2", c.complement);
    EXPECT_EQ(Text(1), head + c.tail + "}") << "TamCod '" << c.codeLength << "' complement '" << c.complement << "'";
  }
  Type("EdTamcod", "");
  Type("EdDescricao2", "");
  // The length is 73 with no tail, 75 with a code length and 113 with a description.
  EXPECT_EQ(Text(1).size(), 73u);
  Type("EdTamcod", "05");
  EXPECT_EQ(Text(1).size(), 75u);
  Type("EdTamcod", "");
  Type("EdDescricao2", std::string(40, 'D'));
  EXPECT_EQ(Text(1).size(), 113u);
}

TEST_F(SalePanel, Command02And03Discounts) {
  // A blank percentage travels as zeros; a bare "5" left means 5,00 percent.
  EXPECT_EQ(Text(2), Esc(".02") + "0000" + "000000000000" + "}");
  TypeAndLeave("EdTaxa02", "5 ,  ");
  TypeAndLeave("EdValor02", "1234");
  // " 5,00" goes as 0500 and 12,34 as twelve digits: 4 + 4 + 12 + 1 = 21.
  EXPECT_EQ(Text(2), Esc(".02") + "0500" + "000000001234" + "}");
  EXPECT_EQ(Text(2).size(), 21u);

  TypeAndLeave("EdTaxa03", "10");
  TypeAndLeave("EdValor03", "123456");
  // Command 3 adds a yes/no letter, which is N at start.
  EXPECT_EQ(Text(3), Esc(".03") + "1000" + "000000123456" + "N}");
  CheckRadio(record, "Sim03");
  EXPECT_EQ(Text(3), Esc(".03") + "1000" + "000000123456" + "S}");
  EXPECT_EQ(Text(3).size(), 22u);
}

TEST_F(SalePanel, Command04CancelsTheLastItemOnZeroOrEmpty) {
  // 000 or empty sends no item, cancelling the last; otherwise the typed digits go unpadded.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"000", Esc(".04}")}, {"", Esc(".04}")}, {"007", Esc(".04007}")}, {"12", Esc(".0412}")}};
  for (const auto& [item, expected] : cases) {
    Type("EdItem", item);
    EXPECT_EQ(Text(4), expected) << "'" << item << "'";
  }
  TypeAndLeave("EdItem", "7");
  EXPECT_EQ(Text(4), Esc(".04007}"));
  // Leaving pads 7 to 007, and leaving 0 again sends no item.
  TypeAndLeave("EdItem", "0");
  EXPECT_EQ(Text(4), Esc(".04}"));
}

TEST_F(SalePanel, CommandsWithoutFieldsSendTheirFixedText) {
  EXPECT_EQ(Text(5), Esc(".05}"));
  // 32 has no composition at all.
  EXPECT_FALSE(HasComposition(32));
}

TEST_F(SalePanel, Command06OneDigitModalitiesKeepTheLayout) {
  TypeAndLeave("edmodeb06", "1");
  TypeAndLeave("EDvalor06", "1234");
  TypeAndLeave("edmodcred", "3");
  // Modalities pad to two digits on leaving: 4 + 2 + 12 + 2 + 1 = 21.
  EXPECT_EQ(Text(6), Esc(".06") + "01" + "000000001234" + "03" + "}");
  EXPECT_EQ(Text(6).size(), 21u);
}

TEST_F(SalePanel, Command07NonFiscalAccumulator) {
  TypeAndLeave("EdCodigo07", "7");
  TypeAndLeave("EdValor07", "500");
  Type("EdDescricao07", "TAXA");
  // Code 2, value 12 and description 40: 59.
  EXPECT_EQ(Text(7), Esc(".07") + "07" + "000000000500" + "TAXA" + Sp(36) + "}");
  EXPECT_EQ(Text(7).size(), 59u);
}

TEST_F(SalePanel, Command08Attributes) {
  Type("EdDescricao08", "LINHA");
  // The start attribute 0 comes before the 40-wide description: 46.
  EXPECT_EQ(Text(8), Esc(".080") + "LINHA" + Sp(35) + "}");
  EXPECT_EQ(Text(8).size(), 46u);
  CheckRadio(record, "At08_09");
  EXPECT_EQ(Text(8), Esc(".089") + "LINHA" + Sp(35) + "}");
  CheckRadio(record, "At08_Fim");
  // At08_Fim sends the frame alone and drops the description.
  EXPECT_EQ(Text(8), Esc(".08}"));
  record.SetChecked("At08_Fim", false);  // no attribute at all adds nothing
  EXPECT_EQ(Text(8), Esc(".08") + "LINHA" + Sp(35) + "}");
}

TEST_F(SalePanel, Command09IndicatorListExample) {
  Type("CBIndic09", "(01) OPERADOR:");
  Type("EdDescricao09", "ABC");
  EXPECT_EQ(PressButton("BtAplicar09", record), "");
  // The first entry is the attribute part |0| from the start radio, item number 01 from "(01)",
  // the description, then "| ".
  EXPECT_EQ(record.Text("EdIndicador09"), "|0|01ABC| ");
  Type("CBIndic09", "(08) MESA:");
  Type("EdDescricao09", "12");
  PressButton("BtAplicar09", record);
  // Later entries have no attribute part: a space, the item number, a space, the description and
  // "| ".
  EXPECT_EQ(record.Text("EdIndicador09"), "|0|01ABC| 08 12| ");
  EXPECT_EQ(Text(9), Esc(".09|0|01ABC| 08 12| }"));
  // The list stays after sending: the same command goes again.
  EXPECT_EQ(Text(9), Esc(".09|0|01ABC| 08 12| }"));
}

TEST_F(SalePanel, Command09AttributeOnlyOnTheFirstEntry) {
  CheckRadio(record, "AT9_01");
  Type("CBIndic09", "(05) VENDEDOR:");
  Type("EdDescricao09", "JO");
  PressButton("BtAplicar09", record);
  CheckRadio(record, "AT9_02");  // ignored until the list is emptied
  PressButton("BtAplicar09", record);
  // Both entries come from the same boxes; AT9_02 counts only once the list is empty again.
  EXPECT_EQ(record.Text("EdIndicador09"), "|1|05JO| 05 JO| ");

  // BtLimpar09 empties the list and returns CBIndic09 as focus.
  EXPECT_EQ(PressButton("BtLimpar09", record), "CBIndic09");
  EXPECT_EQ(record.Text("EdIndicador09"), "");
  EXPECT_EQ(Text(9), Esc(".09}"));
  PressButton("BtAplicar09", record);
  // The boxes kept 05 and JO, so the first entry now takes attribute 2.
  EXPECT_EQ(record.Text("EdIndicador09"), "|2|05JO| ");
}

TEST_F(SalePanel, Command09OnlyAWholeItemGivesAnIndex) {
  struct Case {
    const char* typed;
    const char* list;
  };
  // Only text equal to a whole list item gives its number, so a missing trailing blank, a missing
  // colon or no text gives none.
  const std::vector<Case> cases = {
      {"(00) Sem Mensagem ", "|0|00X| "},  // item 0 ends with a blank
      {"(00) Sem Mensagem", "|0|X| "},    {"(01) OPERADOR", "|0|X| "}, {"(36) N.CHEQUE:", "|0|36X| "}, {"", "|0|X| "},
  };
  for (const auto& c : cases) {
    PressButton("BtLimpar09", record);
    Type("CBIndic09", c.typed);
    Type("EdDescricao09", "X");
    PressButton("BtAplicar09", record);
    EXPECT_EQ(record.Text("EdIndicador09"), c.list) << "'" << c.typed << "'";
  }
  // A list the user typed into is not empty: no attribute part is added.
  Type("EdIndicador09", " ");
  Type("CBIndic09", "(02) SECAO:");
  PressButton("BtAplicar09", record);
  EXPECT_EQ(record.Text("EdIndicador09"), " 02 X| ");
}

TEST_F(SalePanel, Command10PaymentEntries) {
  EXPECT_EQ(Text(10), Esc(".10}"));
  TypeAndLeave("EdCodigo10", "1");
  TypeAndLeave("EdValor10", "1234");
  ASSERT_EQ(record.Text("EdValor10"), "       12,34");
  EXPECT_EQ(PressButton("BtAplica10", record), "");
  // The entry is the two-digit code then the value's twelve digits, and this press returns no
  // focus.
  EXPECT_EQ(record.Text("EdFinaliza10"), "01000000001234");

  Type("EdTexto10", "CARTAO");
  PressButton("BtAplica10", record);
  // A non-blank first text adds "{", text 1 padded to 40 and text 2 padded to 40.
  const std::string withText = "01000000001234{CARTAO" + Sp(34) + Sp(40);
  EXPECT_EQ(record.Text("EdFinaliza10"), "01000000001234" + withText);

  // A second line behind a blank first line is dropped with it.
  Type("EdTexto10", "   ");
  Type("EdTexto10_1", "PARCELA 1");
  PressButton("BtAplica10", record);
  // A blank first text leaves only the code and value, and the second line is dropped.
  EXPECT_EQ(record.Text("EdFinaliza10"), "01000000001234" + withText + "01000000001234");

  Type("EdTexto10", "VISA");
  PressButton("BtAplica10", record);
  // Both lines go now: VISA plus 36 spaces and PARCELA 1 plus 31.
  EXPECT_EQ(Text(10), Esc(".10") + "01000000001234" + withText + "01000000001234" + "01000000001234{VISA" + Sp(36) +
                          "PARCELA 1" + Sp(31) + "}");

  EXPECT_EQ(PressButton("BtLimpar10", record), "EdCodigo10");
  EXPECT_EQ(Text(10), Esc(".10}"));
}

TEST_F(SalePanel, Command11Surcharge) {
  TypeAndLeave("EdCodigo11", "1");
  TypeAndLeave("EdPerc11", "10");
  TypeAndLeave("EdValor11", "1234");
  // The value travels in eleven digits here.
  EXPECT_EQ(Text(11), Esc(".11") + "01" + "1000" + "00000001234" + "S}");
  // 4 + 2 + 4 + 11 + 1 + 1 = 23, where S is the start answer.
  EXPECT_EQ(Text(11).size(), 23u);
  CheckRadio(record, "Nao11");
  // From index 21 come the answer letter and the brace.
  EXPECT_EQ(Text(11).substr(21), "N}");
}

TEST_F(SalePanel, Command12SplitsItsLinesOverTheContinuation) {
  Type("EdMsg6", "OBRIGADO");
  Composition only6 = Compose(12, record);
  EXPECT_EQ(only6.text, Esc(".12N"));
  EXPECT_EQ(only6.continuation, " OBRIGADO" + Sp(32) + "}");

  CheckRadio(record, "Sim2_12");
  Type("EdAtr1", "2");
  Type("Edmsg1", "VOLTE");
  Type("EdMsg3", "   ");  // spaces are a message too
  Type("Edatr6", "1");
  Composition mixed = Compose(12, record);
  EXPECT_EQ(mixed.text, Esc(".12S") + "2VOLTE" + Sp(35) + " " + Sp(40));
  EXPECT_EQ(mixed.continuation, "1OBRIGADO" + Sp(32) + "}");
}

TEST_F(SalePanel, Command12WithAllLinesAndWithoutParameters) {
  for (const char* box : {"Edmsg1", "EdMsg2", "EdMsg3", "EdMsg4", "EdMsg5", "EdMsg6", "EdMsg7", "EdMsg8"})
    Type(box, std::string(40, 'M'));
  Composition full = Compose(12, record);
  EXPECT_EQ(full.text.size(), 5u + 5 * 41);
  EXPECT_EQ(full.continuation.size(), 3u * 41 + 1);
  EXPECT_EQ(full.text.size() + full.continuation.size(), 334u);

  Type("Edmsg1", "");
  CheckRadio(record, "CB_12");
  Composition plain = Compose(12, record);
  // With CB_12 checked the messages are dropped and the frame closes in the text.
  EXPECT_EQ(plain.text, Esc(".12}"));
  EXPECT_EQ(plain.continuation, "");
}

TEST_F(SalePanel, Command12WithNoMessagesClosesInTheContinuation) {
  Composition none = Compose(12, record);
  EXPECT_EQ(none.text, Esc(".12N"));
  // Even with no message, the brace closes in the continuation.
  EXPECT_EQ(none.continuation, "}");
}

TEST_F(SalePanel, Command17SendsTheConsumerIdPadded) {
  EXPECT_EQ(Text(17), Esc(".17") + Sp(20) + "}");
  Type("EdCGC17", "12345678901");
  // The consumer id is padded to 20: 4 + 20 + 1 = 25.
  EXPECT_EQ(Text(17), Esc(".17") + "12345678901" + Sp(9) + "}");
  EXPECT_EQ(Text(17).size(), 25u);
}

TEST_F(SalePanel, Command19ShortAndLongForm) {
  struct Case {
    const char* title;
    const char* coo;
    std::string expected;
  };
  // The long-form tail when those boxes are empty: EdMod19 as 2 spaces, EdCGC19 as 20 spaces, and
  // parcel 00.
  const std::string rest = Sp(2) + Sp(20) + "00" + "}";
  // Only title 00 with a blank COO gives the short form; otherwise title 2 and COO 4 come before
  // the tail.
  const std::vector<Case> cases = {
      {"00", "", Esc(".1900}")},
      {"00", "    ", Esc(".1900}")},
      {"00", "12", Esc(".1900") + "12  " + rest},
      {"01", "", Esc(".1901") + Sp(4) + rest},
      {"0 ", "", Esc(".190 ") + Sp(4) + rest},
  };
  for (const auto& c : cases) {
    Type("EdTitulo", c.title);
    Type("EdCOO", c.coo);
    EXPECT_EQ(Text(19), c.expected) << "title '" << c.title << "' coo '" << c.coo << "'";
  }
  Type("EdTitulo", "00");
  TypeAndLeave("EdCOO", "12");
  TypeAndLeave("EdMod19", "1");
  Type("EdCGC19", "CPF");
  TypeAndLeave("EdParcela19", "3");
  ASSERT_EQ(record.Text("EdParcela19"), "3 ");
  // EdParcela19 shows "3 " but goes as 03: 4 + 2 + 4 + 2 + 20 + 2 + 1 = 35.
  EXPECT_EQ(Text(19), Esc(".1900") + "12  " + "1 " + "CPF" + Sp(17) + "03" + "}");
  EXPECT_EQ(Text(19).size(), 35u);
}

}  // namespace
}  // namespace ecf
