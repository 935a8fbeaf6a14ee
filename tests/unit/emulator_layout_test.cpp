// Layout checks of the emulated printer, also against the texts the bench's
// own compositions and list builders make.
#include <gtest/gtest.h>

#include <vector>

#include "commands/catalogue.h"
#include "commands/exits.h"
#include "commands/panel_def.h"
#include "emulator/printer.h"
#include "tests/unit/emulator_test_support.h"

namespace ecf::emu {
namespace {

using test::Cmd;
using test::Code;
using test::Pad;
using test::Spaces;

// One refusal case: a label printed on failure, the command as sent, and the four-digit code its
// reply must carry.
struct LayoutCase {
  const char* name;
  std::string command;
  const char* code;
};

TEST(EmulatedLayout, RefusesMalformedCommands) {
  // A well-formed body for command 01: a 13-character code, a 7-character field, fixed-width
  // numeric fields, a 24-character description and a 3-character tax code. Each case below changes
  // it by one character or one field.
  const std::string item = Pad("1", 13) + "0001000" + "000000100" + "000000000100" + Pad("X", 24) + "T01";
  // Code 0002 marks a layout refusal and 0001 an unknown command, as the labels show. In the 01
  // cases, item.substr(20) skips 13 + 7 characters, so only the 7-character field is replaced.
  // substr(1) makes the body one short, and the extra "5" makes it one long.
  const std::vector<LayoutCase> cases = {
      {"no ESC", ".23}", "0002"},
      {"no brace", "\x1b.23", "0002"},
      {"brace inside", "\x1b.2}3}", "0002"},
      {"too short", "\x1b.}", "0002"},
      {"body where none belongs", Cmd("23", "X"), "0002"},
      {"13 too long", Cmd("13", "NN"), "0002"},
      {"13 bad letter", Cmd("13", "X"), "0002"},
      {"01 letter in the quantity", Cmd("01", Pad("1", 13) + "00010A0" + item.substr(20)), "0002"},
      {"01 one character short", Cmd("01", item.substr(1)), "0002"},
      {"01 tail of one character", Cmd("01", item + "5"), "0002"},
      {"14 date with a blank", Cmd("14", "N1412 0"), "0002"},
      {"15 three-digit start", Cmd("15", "0010100#"), "0002"},
      {"15 unpadded as tavo may send it", Cmd("15", "12345#"), "0002"},
      {"16 capture mark doubled", Cmd("16", "010126020126##"), "0002"},
      {"09 empty list", Cmd("09"), "0002"},
      {"09 entry without its closing bar", Cmd("09", "|0|01ABC"), "0002"},
      {"10 value one digit short", Cmd("10", "0100000000123"), "0002"},
      {"10 text lines cut short", Cmd("10", "01000000001234{" + Spaces(40)), "0002"},
      {"12 line without its attribute", Cmd("12", "N" + Spaces(40)), "0002"},
      {"12 nine lines", Cmd("12", "N" + Spaces(41 * 9)), "0002"},
      {"04 four digits", Cmd("04", "0001"), "0002"},
      {"33 empty list", Cmd("33"), "0002"},
      {"33 letters in a rate", Cmd("33", "T0118,0"), "0002"},
      {"38 flag alone", Cmd("38", "N"), "0002"},
      {"40 data not hexadecimal", Cmd("40", "007XYZ"), "0002"},
      {"47 unknown sign", Cmd("47", "*" + Spaces(45)), "0002"},
      {"next line with a body", Cmd("++", "X"), "0002"},
      {"unknown 32", Cmd("32"), "0001"},
      {"unknown 37", Cmd("37"), "0001"},
      {"unknown 00", Cmd("00"), "0001"},
      {"53 is the bench's capture, not a command", Cmd("53"), "0001"},
      {"letters for a number", Cmd("AB"), "0001"},
  };
  // A fresh printer for each case, so no state left by an earlier command can change the code.
  for (const LayoutCase& c : cases) {
    EmulatedPrinter printer;
    EXPECT_EQ(Code(printer.Handle(c.command)), c.code) << c.name;
  }
}

// Every palette command must be recognised; the body "?" may still be refused for its layout, but
// never with 0001.
TEST(EmulatedLayout, KnowsEveryCommandOfThePalette) {
  for (const CatalogueEntry* entry : PaletteEntries()) {
    if (entry->number > 52) continue;  // 53 is the bench's capture, never sent as such
    // Numbers below 10 get a leading zero, e.g. 7 becomes "07", to fill the two-digit number
    // field.
    const std::string number = (entry->number < 10 ? "0" : "") + std::to_string(entry->number);
    EmulatedPrinter printer;
    EXPECT_NE(Code(printer.Handle(Cmd(number, "?"))), "0001") << number;
  }
}

// What the bench sends once its boxes hold what the user typed and left:
// the printer may refuse it for its state, never for its layout.
struct Typed {
  int number;
  std::vector<std::pair<std::string, std::string>> boxes;  // box, text (UTF-8 is ASCII here)
  std::vector<std::string> actions;                        // "@Box" leaves a box, "+Button" presses one
};

// Fills a panel record as a user would: the boxes first, in order, then the leave and press
// actions, in order. This way handlers that act on leaving a box or pressing a button see the
// typed text.
std::string ComposeTyped(const Typed& typed) {
  PanelRecord record = StartRecord();
  for (const auto& [box, text] : typed.boxes) {
    // A "1" in a box that is a toggle checks it as a radio button instead of setting its text.
    if (text == "1" && record.HasToggle(box))
      CheckRadio(record, box);
    else
      record.SetText(box, text);
  }
  for (const std::string& action : typed.actions) {
    if (action[0] == '@') LeaveControl(action.substr(1), record);
    if (action[0] == '+') PressButton(action.substr(1), record);
  }
  const Composition c = Compose(typed.number, record);
  // The text and its continuation are sent joined, as one command.
  return c.text + c.continuation;
}

// Each case is composed and sent to a fresh printer, which must answer and must refuse neither for
// layout nor as unknown; a refusal for the printer's state is allowed.
TEST(EmulatedLayout, AcceptsWhatTheBenchComposes) {
  const std::vector<Typed> cases = {
      {1,
       {{"EdCodigo", "123"},
        {"EdQtde", "2"},
        {"EdUnitario", "1234,56"},
        {"EdTotal", "2469,12"},
        {"EdDescricao", "CAFE"},
        {"EdTributacao", "T01"}},
       {"@EdQtde", "@EdUnitario", "@EdTotal"}},
      {1, {{"EdQtde", "1"}, {"EdTamcod", "5"}}, {"@EdQtde", "@EdTamcod"}},
      {1, {{"EdQtde", "1"}, {"EdDescricao2", "COMPLEMENTO"}}, {"@EdQtde"}},
      {2, {{"EdTaxa02", "10,00"}, {"EdValor02", "5"}}, {"@EdValor02"}},
      {3, {{"EdTaxa03", "5"}, {"EdValor03", ""}}, {"@EdTaxa03", "@EdValor03"}},
      {4, {{"EdItem", "7"}}, {"@EdItem"}},
      {4, {}, {}},
      {5, {}, {}},
      {6, {{"edmodeb06", "01"}, {"EDvalor06", "10"}, {"edmodcred", "02"}}, {"@EDvalor06"}},
      {7, {{"EdCodigo07", "1"}, {"EdValor07", "50"}, {"EdDescricao07", "TROCO"}}, {"@EdCodigo07", "@EdValor07"}},
      {8, {{"EdDescricao08", "LINHA"}}, {}},
      {8, {{"At08_Fim", "1"}}, {}},
      {9, {{"CBIndic09", "(01) OPERADOR:"}, {"EdDescricao09", "ABC"}}, {"+BtAplicar09", "+BtAplicar09"}},
      {9, {{"CBIndic09", "TEXTO PROPRIO"}, {"EdDescricao09", "X"}}, {"+BtAplicar09"}},
      {10, {}, {}},
      {10,
       {{"EdCodigo10", "1"}, {"EdValor10", "12,34"}, {"EdTexto10", "CARTAO"}},
       {"@EdCodigo10", "@EdValor10", "+BtAplica10", "+BtAplica10"}},
      {11, {{"EdCodigo11", "1"}, {"EdPerc11", "2"}, {"EdValor11", ""}}, {"@EdCodigo11", "@EdPerc11", "@EdValor11"}},
      {12, {{"CB_12", "1"}}, {}},
      {12, {{"EdMsg6", "OBRIGADO"}}, {}},
      {12,
       {{"Edmsg1", "A"},
        {"EdMsg2", "B"},
        {"EdMsg3", "C"},
        {"EdMsg4", "D"},
        {"EdMsg5", "E"},
        {"EdMsg6", "F"},
        {"EdMsg7", "G"},
        {"EdMsg8", "H"},
        {"Sim2_12", "1"}},
       {}},
      {13, {}, {}},
      {14, {{"EdData", "14/12/2000"}}, {}},
      {15, {}, {}},
      {16, {{"EdDataIni", "01/12/00"}, {"EdDataFim", "14/12/00"}}, {}},
      {17, {}, {}},
      {19, {{"EdTitulo", "00"}}, {}},
      {19,
       {{"EdTitulo", "00"}, {"EdCOO", "12"}, {"EdMod19", "1"}, {"EdParcela19", "3"}},
       {"@EdCOO", "@EdMod19", "@EdParcela19"}},
      {20, {{"EdCabec", "1"}}, {}},
      {24, {{"EdBanco", "1"}, {"EdValor24", "150"}, {"EdData24", "14/12/2000"}}, {"@EdBanco", "@EdValor24"}},
      {27, {}, {}},
      {28, {}, {}},
      {29, {{"tipo29_l", "1"}}, {}},
      {30, {{"EdECF", "1"}, {"EdItens", "5"}, {"EdCifrao", "R$"}}, {"@EdECF", "@EdItens"}},
      {31, {{"EdSaltos", "2"}, {"Cliche1", "LOJA"}}, {"@EdSaltos"}},
      {33, {{"EdCodigo33", "01"}, {"EdTaxa33", "18"}}, {"@EdTaxa33", "+BtAplicar33", "+BtAplicar33"}},
      {34, {{"EdCGC", "12345678000199"}}, {}},
      {35, {{"EdHora35", "14:05:09"}, {"EdData35", "14/12/30"}}, {}},
      {36, {}, {}},
      {38, {{"EdLegenda38", "SANGRIA"}}, {"+BtAplicar38", "+BtAplicar38"}},
      {39, {{"CNF39", "S"}, {"EdLegenda39", "VALE"}}, {"+Button1", "+Button1"}},
      {39, {{"EdLegenda39", "TICKET"}}, {"+Button1"}},
      {40, {{"EdExtensao", "7"}, {"EdDados", "01 02 03"}}, {"@EdExtensao"}},
      {41, {}, {}},
      {44, {{"EdFavorecido", "FULANO"}}, {}},
      {45,
       {{"EdBanco45", "1"}},
       {"@EdBanco45", "@EdLFval", "@EdColVal", "@EdLFE1", "@EdColE1", "@EdLFE2", "@EdcolE2", "@EdLFFav", "@EdColFav",
        "@EdLFMuni", "@EdColMuni", "@EdColDia", "@EdColMEs", "@EdColAno"}},
      {46, {{"EdNumero46", "1"}}, {"@EdNumero46"}},
      {47, {{"EdLegenda47", "TITULO"}, {"EdLegendaC47", "CHAVE"}}, {"+BtAplicar46"}},
      {48, {}, {}},
      {49, {}, {}},
      {50, {}, {}},
      {51, {{"EdBanco51", "1"}, {"EdValor51", "150"}, {"EdData51", "14/12/2000"}}, {"@EdBanco51", "@EdValor51"}},
      {52, {{"EdCompr52", "85"}}, {"@EdCompr52"}},
  };
  for (const Typed& typed : cases) {
    const std::string command = ComposeTyped(typed);
    EmulatedPrinter printer;
    const auto reply = printer.Handle(command);
    ASSERT_TRUE(reply.has_value()) << typed.number;
    EXPECT_NE(Code(reply), "0002") << "command " << typed.number << ": " << command.substr(1) << " -> " << *reply;
    EXPECT_NE(Code(reply), "0001") << "command " << typed.number;
  }
}

TEST(EmulatedLayout, EveryReplyFitsTheReplyArea) {
  // A long header and long legends: the tables and the parameter summary
  // are cut to whole entries within 255 characters.
  EmulatedPrinter printer;
  // Five header lines, each a one-character attribute and 40 characters, after the three leading
  // characters: 3 + 5 × 41 = 208 characters.
  std::string header = "S0N";
  for (int line = 0; line < 5; ++line) header += "0" + std::string(40, 'H');
  ASSERT_EQ(test::Code(printer.Handle(Cmd("31", header))), "0000");
  // Twenty legends of 15 characters each, 301 characters with the leading S.
  std::string legends = "S";
  for (int i = 0; i < 20; ++i) legends += Pad("LEGENDA " + std::to_string(i), 15);
  // The reply carries 20, the number of legends sent.
  ASSERT_EQ(printer.Handle(Cmd("38", legends)), ".+000020}");
  // Each type asked of command 29 must answer within 255 characters and with the ok code.
  for (const char type : std::string("123456789ABCDEFGHIJKL")) {
    const auto reply = printer.Handle(Cmd("29", std::string(1, type)));
    ASSERT_TRUE(reply.has_value());
    EXPECT_LE(reply->size(), 255u) << type;
    EXPECT_EQ(reply->substr(0, 6), ".+0000") << type;
  }
  // Type 5 gives back the header without its three leading characters: 6 + 205 + 1 = 212
  // characters, so it is not cut.
  EXPECT_EQ(printer.Handle(Cmd("29", "5")), ".+0000" + header.substr(3) + "}");
  // The reply to command 18 is held to the same 255-character bound.
  EXPECT_LE(printer.Handle(Cmd("18"))->size(), 255u);
}

}  // namespace
}  // namespace ecf::emu
