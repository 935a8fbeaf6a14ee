// The command layouts and the decoder: what each panel composes decodes
// into the fields the panel filled, under the panel's own names; what the
// printer refuses names the field at fault; replies cut into their parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/catalogue.h"
#include "commands/command_layouts.h"
#include "commands/frame_decoder.h"
#include "commands/panel_def.h"
#include "emulator/printer.h"
#include "protocol/text_cp1252.h"
#include "script/script.h"
#include "commands/compose_actions.h"

namespace ecf {
namespace {

// Pads with blanks up to the width, or cuts a longer text down to it.
std::string Pad(const std::string& text, std::size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
// Frames a command as ESC, ".", the two-character number, the body and "}".
std::string Cmd(const std::string& number, const std::string& body = {}) { return "\x1b." + number + body + "}"; }

// Walks every field of every form, fixed run and entry run alike. Each field flagged as a control
// must be found by FindControl, on the panel whose number is the layout's own.
TEST(CommandLayouts, FieldsNamedAfterControlsAreControlsOfTheCommandsOwnPanel) {
  int named = 0;
  for (const CommandLayout& layout : CommandLayouts())
    for (const Form& form : layout.forms)
      for (const std::vector<Field>* run : {&form.fields, &form.entry})
        for (const Field& field : *run) {
          // A field not tied to a control has no panel name to check.
          if (!field.control) {
            continue;
          }
          const PanelDef* panel = nullptr;
          // FindControl also reports the panel that the control belongs to.
          const ControlDef* control = FindControl(field.name, &panel);
          ASSERT_NE(control, nullptr) << layout.number << " " << field.name;
          EXPECT_EQ(panel->number, layout.number) << field.name;
          ++named;
        }
  // A floor, so that a table whose control flags were all lost fails instead of passing with
  // nothing checked.
  EXPECT_GT(named, 100);
}

// The emulated printer answers exactly the numbers the table has layouts
// for: the two tables cannot drift apart.
TEST(CommandLayouts, TheEmulatedPrinterKnowsExactlyTheNumbersWithALayout) {
  // For each number from 00 to 99, a fresh printer is sent the body "?". A reply code other than
  // "0001" counts as known, and that must hold exactly when FindLayout has the number.
  for (int n = 0; n < 100; ++n) {
    // Zero-pads to two digits: 7 becomes "07".
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    emu::EmulatedPrinter printer;
    const std::string reply = printer.Handle(Cmd(number, "?")).value_or("");
    EXPECT_EQ(reply.substr(2, 4) != "0001", FindLayout(n) != nullptr) << number << " " << reply;
  }
  // Each palette command must also have a layout.
  for (const CatalogueEntry* entry : PaletteEntries()) {
    if (entry->number == 53) continue;  // the bench's capture, never sent as such
    EXPECT_NE(FindLayout(entry->number), nullptr) << entry->number;
  }
}

// One expected decoded field. entry is 0 outside repeated entries, and 1, 2 and so on for the
// first, second and later entries.
struct Expected {
  const char* name;
  std::string value;
  int entry = 0;
};

struct ComposedCase {
  const char* actions;  // as a script step writes them: "NN ACTION..."
  int form;
  std::vector<Expected> fields;  // every field but the layout's fixed marks, in order
};

TEST(FrameDecoder, DecodesWhatEachPanelComposesUnderThePanelsNames) {
  const std::string noItem = Blanks(13);
  // Widths seen in the rows: quantities take 7 digits in thousandths (2 gives "0002000"), unit
  // prices 9 digits and totals 12, and text is padded with blanks. Dates lose their slashes
  // ("14/12/2000" gives "141200", or eight digits where digitos_ano is 4). Fields set before the
  // first +Bt press form entry 1, and those before the second form entry 2. Command 01 adds
  // EdTamcod in form 1 and EdDescricao2 in form 2.
  const std::vector<ComposedCase> cases = {
      {"01 EdCodigo=123 EdQtde=2 @EdQtde EdUnitario=350 @EdUnitario EdTotal=700 @EdTotal EdDescricao=CAFE "
       "EdTributacao=T01",
       0,
       {{"EdCodigo", Pad("123", 13)},
        {"EdQtde", "0002000"},
        {"EdUnitario", "000000350"},
        {"EdTotal", "000000000700"},
        {"EdDescricao", Pad("CAFE", 24)},
        {"EdTributacao", "T01"}}},
      {"01 EdQtde=1 @EdQtde EdTamcod=5 @EdTamcod",
       1,
       {{"EdCodigo", noItem},
        {"EdQtde", "0001000"},
        {"EdUnitario", "000000000"},
        {"EdTotal", "000000000000"},
        {"EdDescricao", Blanks(24)},
        {"EdTributacao", "   "},
        {"EdTamcod", "05"}}},
      {"01 EdQtde=1 @EdQtde EdDescricao2=COMPLEMENTO",
       2,
       {{"EdCodigo", noItem},
        {"EdQtde", "0001000"},
        {"EdUnitario", "000000000"},
        {"EdTotal", "000000000000"},
        {"EdDescricao", Blanks(24)},
        {"EdTributacao", "   "},
        {"EdDescricao2", Pad("COMPLEMENTO", 40)}}},
      {"02 EdTaxa02=10,00 @EdTaxa02 EdValor02=5 @EdValor02", 0, {{"EdTaxa02", "1000"}, {"EdValor02", "000000000005"}}},
      {"03 EdTaxa03=5 @EdTaxa03 EdValor03=100 @EdValor03 Sim03=1",
       0,
       {{"EdTaxa03", "0500"}, {"EdValor03", "000000000100"}, {"Sim03", "S"}}},
      {"04 EdItem=7 @EdItem", 1, {{"EdItem", "007"}}},
      {"04", 0, {}},
      {"05", 0, {}},
      {"06 edmodeb06=1 @edmodeb06 EDvalor06=10 @EDvalor06 edmodcred=2 @edmodcred",
       0,
       {{"edmodeb06", "01"}, {"EDvalor06", "000000000010"}, {"edmodcred", "02"}}},
      {"07 EdCodigo07=1 @EdCodigo07 EdValor07=50 @EdValor07 EdDescricao07=TROCO",
       0,
       {{"EdCodigo07", "01"}, {"EdValor07", "000000000050"}, {"EdDescricao07", Pad("TROCO", 40)}}},
      {"08 EdDescricao08=LINHA At08_02=1", 1, {{"atributo", "2"}, {"EdDescricao08", Pad("LINHA", 40)}}},
      {"08 At08_Fim=1", 0, {}},
      {"09 \"CBIndic09=(01) OPERADOR:\" EdDescricao09=ABC +BtAplicar09",
       0,
       {{"atributo", "0"}, {"indicador", "01ABC", 1}}},
      {"10 EdCodigo10=1 @EdCodigo10 EdValor10=1234 @EdValor10 +BtAplica10 EdCodigo10=2 @EdCodigo10 EdValor10=500 "
       "@EdValor10 EdTexto10=CARTAO +BtAplica10",
       0,
       {{"EdCodigo10", "01", 1},
        {"EdValor10", "000000001234", 1},
        {"EdCodigo10", "02", 2},
        {"EdValor10", "000000000500", 2},
        {"EdTexto10", Pad("CARTAO", 40), 2},
        {"EdTexto10_1", Blanks(40), 2}}},
      {"11 EdCodigo11=1 @EdCodigo11 EdPerc11=2 @EdPerc11 EdValor11=0 @EdValor11",
       0,
       {{"EdCodigo11", "01"}, {"EdPerc11", "0200"}, {"EdValor11", "00000000000"}, {"Sim11", "S"}}},
      {"12 EdMsg6=OBRIGADO Sim2_12=1",
       1,
       {{"Sim2_12", "S"}, {"atributo", " ", 1}, {"mensagem", Pad("OBRIGADO", 40), 1}}},
      {"12 CB_12=1", 0, {}},
      {"13 Sim13=1", 0, {{"Sim13", "S"}}},
      {"14 Sim14=1 EdData=14/12/2000", 0, {{"Sim14", "S"}, {"EdData", "141200"}}},
      {"15 EdRedIni=1 @EdRedIni EdRedFim=12 @EdRedFim", 0, {{"EdRedIni", "0001"}, {"EdRedFim", "0012"}}},
      {"16 EdDataIni=01/12/23 EdDataFim=14/12/23", 0, {{"EdDataIni", "011223"}, {"EdDataFim", "141223"}}},
      {"17 EdCGC17=123.456.789-09", 0, {{"EdCGC17", Pad("123.456.789-09", 20)}}},
      {"18", 0, {}},
      {"19 EdTitulo=00", 0, {{"EdTitulo", "00"}}},
      {"19 EdTitulo=01 @EdTitulo EdCOO=12 @EdCOO EdMod19=1 @EdMod19 EdCGC19=123 EdParcela19=3 @EdParcela19",
       1,
       {{"EdTitulo", "01"}, {"EdCOO", "12  "}, {"EdMod19", "1 "}, {"EdCGC19", Pad("123", 20)}, {"EdParcela19", "03"}}},
      {"20 EdCodigo20=ABC EdCabec=1 edtexto20=TEXTO Atr20_01=1 Sim20=1",
       0,
       {{"atributo", "1"},
        {"Sim20", "S"},
        {"EdCodigo20", Pad("ABC", 15)},
        {"EdCabec", "1"},
        {"Sim20_1", "N"},
        {"edtexto20", Pad("TEXTO", 20)}}},
      {"21", 0, {}},
      {"22", 0, {}},
      {"23", 0, {}},
      {"24 EdBanco=1 @EdBanco EdValor24=150 @EdValor24 EdTexto1=A Edtexto2=B EdData24=14/12/2023 EdVerso1=1 Ano4=1",
       0,
       {{"EdBanco", "001"},
        {"EdValor24", "000000000150"},
        {"informacoes", "S"},
        {"EdTexto1", Pad("A", 60)},
        {"Edtexto2", Pad("B", 60)},
        {"digitos_ano", "4"},
        {"EdData24", "14122023"}}},
      {"25", 0, {}},
      {"26", 0, {}},
      {"27 Tipo27_e=1", 0, {{"tipo", "E"}}},
      {"28 TipoC_28=1", 0, {{"tipo", "C"}}},
      {"29 tipo29_l=1", 0, {{"tipo", "L"}}},
      {"30 EdECF=1 @EdECF EdCifrao=R$ EdItens=5 @EdItens edCNPJ31=1 edie31=2 edim31=3 edcpf31=4 Sim30=1 Sim30_1=1 "
       "SIOF=1",
       0,
       {{"Sim30", "S"},
        {"EdECF", "001"},
        {"Sim30_1", "S"},
        {"Sim30_2", "N"},
        {"EdCifrao", "R$   "},
        {"EdItens", "0005"},
        {"edCNPJ31", Pad("1", 10)},
        {"edie31", Pad("2", 10)},
        {"edim31", Pad("3", 10)},
        {"edcpf31", Pad("4", 10)},
        {"SIOF", "S"},
        {"Siss", "N"}}},
      {"31 EdSaltos=2 @EdSaltos Atr31_1=1 Cliche1=LOJA Sim31=1",
       0,
       {{"EdJornal", "S"},
        {"EdSaltos", "2"},
        {"Sim31", "S"},
        {"Atr31_1", "1"},
        {"Cliche1", Pad("LOJA", 40)},
        {"Atr31_2", " "},
        {"Cliche2", Blanks(40)},
        {"Atr31_3", " "},
        {"Cliche3", Blanks(40)},
        {"Atr31_4", " "},
        {"Cliche4", Blanks(40)},
        {"Atr31_5", " "},
        {"Cliche5", Blanks(40)}}},
      {"33 EdCodigo33=T01 EdTaxa33=18 @EdTaxa33 +BtAplicar33 EdCodigo33=S02 EdTaxa33=5 @EdTaxa33 +BtAplicar33",
       0,
       {{"EdCodigo33", "T01", 1}, {"EdTaxa33", "1800", 1}, {"EdCodigo33", "S02", 2}, {"EdTaxa33", "0500", 2}}},
      {"34 EdCGC=12345678000199 EdIE=ISENTO EdIM=1",
       0,
       {{"EdCGC", Pad("12345678000199", 22)}, {"EdIE", Pad("ISENTO", 21)}, {"EdIM", Pad("1", 16)}}},
      {"35 EdHora35=14:05:09 EdData35=14/12/30", 0, {{"EdHora35", "140509"}, {"EdData35", "141230"}}},
      {"36 Nao36=1", 0, {{"Sim36", "N"}}},
      {"38 EdLegenda38=SANGRIA +BtAplicar38 EdLegenda38=SUPRIMENTO +BtAplicar38",
       0,
       {{"Sim38", "S"}, {"EdLegenda38", Pad("SANGRIA", 15), 1}, {"EdLegenda38", Pad("SUPRIMENTO", 15), 2}}},
      {"38 Nao38=1 EdLegenda38=SANGRIA +BtAplicar38", 1, {{"Sim38", "N"}, {"EdLegenda38", Pad("SANGRIA", 15), 1}}},
      {"39 CNF39=S EdLegenda39=VALE +Button1", 0, {{"CNF39", "S", 1}, {"EdLegenda39", Pad("VALE", 15), 1}}},
      {"39 EdLegenda39=TICKET +Button1", 1, {{"EdLegenda39", Pad("TICKET", 15), 1}}},
      {"40 EdExtensao=7 @EdExtensao \"EdDados=01 02 0A\"", 0, {{"EdExtensao", "007"}, {"EdDados", "01020A"}}},
      {"41 Nao41=1", 0, {{"Sim41", "N"}}},
      {"42", 0, {}},
      {"43", 0, {}},
      {"44 EdFavorecido=FULANO EdMunicipio=CURITIBA EdMoedaSing=REAL EdMoedaPlur=REAIS",
       0,
       {{"EdFavorecido", Pad("FULANO", 80)},
        {"EdMunicipio", Pad("CURITIBA", 30)},
        {"EdMoedaSing", Pad("REAL", 20)},
        {"EdMoedaPlur", Pad("REAIS", 20)}}},
      {"45 EdBanco45=1 @EdBanco45 EdLFval=1 @EdLFval EdColVal=5 @EdColVal MLFVAL=1 EdLFE1=2 @EdLFE1 EdColE1=6 "
       "@EdColE1 EdLFE2=3 @EdLFE2 EdcolE2=7 @EdcolE2 EdLFFav=4 @EdLFFav EdColFav=8 @EdColFav EdLFMuni=5 @EdLFMuni "
       "EdColMuni=9 @EdColMuni MLFMuni=1 EdColDia=10 @EdColDia EdColMEs=20 @EdColMEs EdColAno=30 @EdColAno",
       0,
       {{"EdBanco45", "001"},
        {"EdLFval", "1"},
        {"MLFVAL", "S"},
        {"EdColVal", "05"},
        {"EdLFE1", "2"},
        {"MLFE1", "N"},
        {"EdColE1", "06"},
        {"EdLFE2", "3"},
        {"MLFE2", "N"},
        {"EdcolE2", "07"},
        {"EdLFFav", "4"},
        {"MLFFav", "N"},
        {"EdColFav", "08"},
        {"EdLFMuni", "5"},
        {"MLFMuni", "S"},
        {"EdColMuni", "09"},
        {"EdColDia", "10"},
        {"EdColMEs", "20"},
        {"EdColAno", "30"}}},
      {"46 Nao46=1 EdNumero46=7 @EdNumero46", 0, {{"Sim46", "N"}, {"EdNumero46", "007"}}},
      {"47 EdLegenda47=TITULO EdLegendaC47=CHAVE EdNovaLEgenda47=NOVA EdAlteracao=1 +BtAplicar46",
       0,
       {{"tipo", "=", 1},
        {"EdLegenda47", Pad("TITULO", 15), 1},
        {"EdLegendaC47", Pad("CHAVE", 15), 1},
        {"EdNovaLEgenda47", Pad("NOVA", 15), 1}}},
      {"48 rbpadrao48=1", 0, {{"tabela", "P"}}},
      {"49 Tipo2_e49=1", 0, {{"tipo", "2"}}},
      {"50 Nao50_2=1", 0, {{"Sim50", "S"}, {"Sim50_1", "S"}, {"Sim50_2", "N"}, {"Sim50_3", "S"}, {"Sim50_4", "S"}}},
      {"51 S51_cmc7=1 EdBanco51=341 @EdBanco51 EdValor51=9999 @EdValor51 EdIA51=X EdIA251=Y EdData51=01/02/2024 "
       "EdVersoD51=1 EdDig1Ano51=1",
       0,
       {{"S51_cmc7", "S"},
        {"EdBanco51", "341"},
        {"EdValor51", "000000009999"},
        {"informacoes", "N"},
        {"EdIA51", Pad("X", 60)},
        {"EdIA251", Pad("Y", 60)},
        {"digitos_ano", "1"},
        {"EdData51", "01022024"}}},
      {"52 EdCompr52=175 @EdCompr52", 0, {{"EdCompr52", "175"}}},
  };
  // A fixed clock, so that anything composed from the current time gives the same command on every
  // run.
  SettableClock clock;
  clock.Set({2023, 12, 14, 10, 20, 30});
  // Marks each command number that has a row, indexed by number; 60 slots cover the numbers used
  // here.
  std::vector<bool> seen(60, false);
  for (const ComposedCase& c : cases) {
    const std::string text = c.actions;
    std::vector<std::string> actions;
    std::string error;
    // The first three characters are the number and a blank, and what follows is split into
    // actions; a bare "04" passes an empty string.
    ASSERT_TRUE(script::SplitActions(text.size() > 3 ? text.substr(3) : "", actions, error)) << text;
    // The two-digit number picks the panel. Composing must succeed with exit code 0, or the row
    // fails with the composer's message.
    const ComposeOutcome composed = ComposeFromActions(text.substr(0, 2), actions, clock);
    ASSERT_EQ(composed.exitCode, 0) << text << ": " << composed.message;
    // The command and its continuation are joined so that the decoder sees the whole frame.
    const DecodedCommand decoded = DecodeCommand(composed.command.text + composed.command.continuation);
    ASSERT_TRUE(decoded.fits) << text << ": " << decoded.problem;
    const int number = std::stoi(text.substr(0, 2));
    seen[static_cast<std::size_t>(number)] = true;
    EXPECT_EQ(decoded.numeric, number);
    // The decoded name must equal the catalogue hint for the number, converted from CP1252 to
    // UTF-8.
    EXPECT_EQ(decoded.name, Utf8FromCp1252(Lookup(number)->hint)) << text;
    EXPECT_EQ(decoded.form, c.form) << text;
    std::vector<DecodedField> shown;
    // Fixed marks are left out, so each row lists only the fields a panel fills, in order.
    for (const DecodedField& f : decoded.fields)
      if (!f.mark) shown.push_back(f);
    ASSERT_EQ(shown.size(), c.fields.size()) << text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].name, c.fields[i].name) << text << " field " << i;
      EXPECT_EQ(shown[i].value, c.fields[i].value) << text << " " << c.fields[i].name;
      EXPECT_EQ(shown[i].entry, c.fields[i].entry) << text << " " << c.fields[i].name;
    }
  }
  // Every command of the palette is in the table.
  for (const CatalogueEntry* entry : PaletteEntries()) {
    // 53 is left out here, as in the layout test above.
    if (entry->number == 53) continue;
    EXPECT_TRUE(seen[static_cast<std::size_t>(entry->number)]) << entry->number;
  }
}

// One malformed command, the field the decoder must blame, and a piece of the reason it must give.
struct MisfitCase {
  const char* what;
  std::string command;
  const char* field;   // "" when the fault is no one field's
  const char* saying;  // part of the reason
};

TEST(FrameDecoder, NamesTheFieldAtFault) {
  // A valid body for command 01: 13 + 7 + 9 + 12 + 24 + 3 = 68 characters. The "68, 70 ou 108" in
  // a reason below is this body alone, and with the two-digit EdTamcod or the 40-character
  // EdDescricao2 of forms 1 and 2.
  const std::string item = Pad("1", 13) + "0001000" + "000000100" + "000000000100" + Pad("X", 24) + "T01";
  // "ABC" leaves 10 of EdCodigo's 13 characters missing. item + "5" is 69 characters, one short of
  // form 1's EdTamcod. item.substr(20) drops the first 20 characters (code and quantity), so that
  // a bad quantity can be put in front.
  const std::vector<MisfitCase> cases = {
      {"a letter in the quantity", Cmd("01", Pad("1", 13) + "00010A0" + item.substr(20)), "EdQtde",
       "'A' onde a impressora espera algarismos"},
      {"one character short", Cmd("01", item.substr(0, item.size() - 1)), "EdTributacao", "faltam 1 caractere"},
      {"a body far too short", Cmd("01", "ABC"), "EdCodigo",
       "faltam 10 caracteres (o campo tem 13 caracteres); há 3 caracteres depois do número (o comando leva 68, 70 ou "
       "108)"},
      {"a code length of one digit", Cmd("01", item + "5"), "EdTamcod", "faltam 1 caractere"},
      {"a letter no form takes", Cmd("13", "X"), "Sim13", "espera um de \"SN#\", veio 'X'"},
      {"two letters", Cmd("13", "NN"), "", "sobram 1 caractere depois de Sim13"},
      {"a date with a blank", Cmd("14", "N1412 0"), "EdData", "' ' onde a impressora espera algarismos"},
      {"a flag that is no flag", Cmd("41", "X"), "Sim41", "espera S ou N"},
      {"a three-digit reduction", Cmd("15", "0010100#"), "EdRedFim", "'#' onde a impressora espera algarismos"},
      {"the capture mark doubled", Cmd("16", "010126020126##"), "", "sobram 1 caractere depois de captura"},
      {"an empty indicator list", Cmd("09"), "inicio", "faltam 1 caractere"},
      {"an indicator without its closing bar", Cmd("09", "|0|01ABC"), "fim_indicador", "faltam"},
      {"a payment one digit short", Cmd("10", "0100000000123"), "EdValor10", "faltam 1 caractere"},
      {"payment texts cut short", Cmd("10", "01000000001234{" + Blanks(40)), "EdTexto10_1", "faltam 40 caracteres"},
      {"a closing line without its attribute", Cmd("12", "N" + Blanks(40)), "mensagem", "faltam 1 caractere"},
      {"nine closing lines", Cmd("12", "N" + Blanks(41 * 9)), "", "no máximo 8 entradas"},
      {"an item number of four digits", Cmd("04", "0001"), "", "sobram 1 caractere depois de EdItem"},
      {"an empty rate table", Cmd("33"), "EdCodigo33", "ao menos 1 entrada"},
      {"a blank rate code", Cmd("33", "   1800"), "EdCodigo33", "está em branco"},
      {"a letter in a rate", Cmd("33", "T0118,0"), "EdTaxa33", "',' onde a impressora espera algarismos"},
      {"legends without their flag", Cmd("38", "N"), "EdLegenda38", "ao menos 1 entrada"},
      {"logo data that is no hexadecimal", Cmd("40", "007XYZ"), "EdDados", "'X' não é um algarismo hexadecimal"},
      {"an unknown legend sign", Cmd("47", "*" + Blanks(45)), "tipo", "espera um de \"+=-\""},
      {"a title that is no number", Cmd("19", "A " + Blanks(28)), "EdTitulo", "'A' onde a impressora espera um número"},
      {"a control character in a flag", Cmd("36", "\x07"), "Sim36", "\\x07"},
  };
  for (const MisfitCase& c : cases) {
    const DecodedCommand decoded = DecodeCommand(c.command);
    EXPECT_TRUE(decoded.known) << c.what;
    EXPECT_FALSE(decoded.fits) << c.what;
    EXPECT_EQ(decoded.problemField, c.field) << c.what << ": " << decoded.problem;
    EXPECT_NE(decoded.problem.find(c.saying), std::string::npos) << c.what << ": " << decoded.problem;
    // When a field is named, the reason must begin with it; rfind at position 0 is a prefix test.
    if (*c.field) {
      EXPECT_EQ(decoded.problem.rfind(c.field, 0), 0u) << c.what << ": " << decoded.problem;
    }
    // The printer refuses what the decoder refuses.
    emu::EmulatedPrinter printer;
    EXPECT_EQ(printer.Handle(c.command).value_or("").substr(0, 6), ".-0002") << c.what;
  }
}

TEST(FrameDecoder, TellsFramesNumbersAndReadingsApart) {
  // framed, known and fits grade the frame, the number and the body. The last three flags are what
  // the decoder reads as a reading start, an interrupt and a next-line request.
  struct Case {
    std::string command;
    bool framed, known, fits;
    const char* name;
    bool startsReading, interrupt, nextLine;
  };
  // "++" is a next-line request even with a body that does not fit, and 41 interrupts only with
  // "N". 13, 15, 16 and 18 start a reading only with a trailing "#", and 53 is named but not
  // known. A frame without ESC, with a "}" inside, without its closing "}" or without a number is
  // not framed.
  const std::vector<Case> cases = {
      {Cmd("++"), true, true, true, "Próxima linha da leitura", false, false, true},
      {Cmd("++", "X"), true, true, false, "Próxima linha da leitura", false, false, true},
      {Cmd("41", "N"), true, true, true, "Confirmar comando / Interromper leitura", false, true, false},
      {Cmd("41", "S"), true, true, true, "Confirmar comando / Interromper leitura", false, false, false},
      {Cmd("13", "#"), true, true, true, "Leitura X", true, false, false},
      {Cmd("13", "N"), true, true, true, "Leitura X", false, false, false},
      {Cmd("15", "00010003#"), true, true, true, "Leitura da MF por redução", true, false, false},
      {Cmd("15", "00010003"), true, true, true, "Leitura da MF por redução", false, false, false},
      {Cmd("16", "010123311223#"), true, true, true, "Leitura da MF por Data", true, false, false},
      {Cmd("18", "#"), true, true, true, "Leitura de parâmetros", true, false, false},
      {Cmd("32"), true, false, false, "", false, false, false},
      {Cmd("53"), true, false, false, "Captura da Leitura em Meio Magnético", false, false, false},
      {Cmd("AB"), true, false, false, "", false, false, false},
      {".23}", false, false, false, "", false, false, false},
      {"\x1b.2}3}", false, false, false, "", false, false, false},
      {"\x1b.23", false, false, false, "", false, false, false},
      {"\x1b.}", false, false, false, "", false, false, false},
  };
  for (const Case& c : cases) {
    const DecodedCommand d = DecodeCommand(c.command);
    // Converted so that failure messages show the CP1252 command as readable text.
    const std::string shown = Utf8FromCp1252(c.command);
    EXPECT_EQ(d.framed, c.framed) << shown;
    EXPECT_EQ(d.known, c.known) << shown;
    EXPECT_EQ(d.fits, c.fits) << shown;
    EXPECT_EQ(d.name, c.name) << shown;
    EXPECT_EQ(d.StartsReading(), c.startsReading) << shown;
    EXPECT_EQ(d.Interrupt(), c.interrupt) << shown;
    EXPECT_EQ(d.NextLine(), c.nextLine) << shown;
    // Any frame that does not fit must carry a reason.
    if (!c.fits) {
      EXPECT_FALSE(d.problem.empty()) << shown;
    }
  }
}

// The status is the second character, the code is the next four, and the payload is what follows
// up to the first "}". An error reply's payload is also its message.
TEST(FrameDecoder, CutsRepliesIntoStatusCodeAndPayload) {
  struct Case {
    std::string reply;
    bool framed;
    char status;
    ReplyClass kind;
    const char* code;
    std::string payload;
    std::string message;
  };
  // Unframed replies are still cut by position: ".+00}" takes "00}" as its code, and
  // ".+0000AB}CD}" stops its payload at the first "}". A reply not opening with "." keeps its
  // second byte as status and is classed a success. An empty reply gives status 0 and empty parts.
  const std::vector<Case> cases = {
      {".+0000004196}", true, '+', ReplyClass::Success, "0000", "004196", ""},
      {".+0000}", true, '+', ReplyClass::Success, "0000", "", ""},
      {".-0004Cupom n\xe3o aberto}", true, '-', ReplyClass::Error, "0004", "Cupom n\xe3o aberto",
       "Cupom n\xe3o aberto"},
      {".]0000}", true, ']', ReplyClass::EndOfReading, "0000", "", ""},
      {".+0000ABC", false, '+', ReplyClass::Success, "0000", "ABC", ""},
      {".+00}", false, '+', ReplyClass::Success, "00}", "", ""},
      {"\xff\xfe~#@%&*}", false, '\xfe', ReplyClass::Success, "~#@%", "&*", ""},
      {".+0000AB}CD}", false, '+', ReplyClass::Success, "0000", "AB", ""},
      {"", false, 0, ReplyClass::Success, "", "", ""},
  };
  for (const Case& c : cases) {
    const DecodedReply d = DecodeReply(c.reply);
    EXPECT_EQ(d.framed, c.framed) << c.reply;
    EXPECT_EQ(d.status, c.status) << c.reply;
    EXPECT_EQ(d.kind, c.kind) << c.reply;
    EXPECT_EQ(d.code, c.code) << c.reply;
    EXPECT_EQ(d.payload, c.payload) << c.reply;
    EXPECT_EQ(d.message, c.message) << c.reply;
  }
}

}  // namespace
}  // namespace ecf
