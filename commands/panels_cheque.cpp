// Panels and command texts of the cheque and authentication commands
// (20, 24-26, 44-46, 48, 49, 51, 52).
#include <initializer_list>

#include "commands/panel_def.h"
#include "commands/panel_helpers.h"
#include "protocol/formatters.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

// Serves as both caption text and group, so the four year-digit radios of a panel form one group.
const char* const kYearDigits = " Dígitos no ANO ";
const char* const kAdditionalInfo = "Impressão das Informações Adicionais";

struct Option {
  const char* radio;
  const char* value;
};

// The character of the checked radio of a group. The window keeps one radio
// checked; a record with none checked sends the group's start choice, so a
// composition never depends on anything but its own panel.
std::string Choice(const PanelRecord& r, std::initializer_list<Option> options, const char* startValue) {
  // Options are tried in list order, so the first checked radio wins; e.g. with "Ano3" checked
  // among kCheque24's digits, "3" is returned.
  for (const auto& option : options)
    if (r.Checked(option.radio)) return option.value;
  return startValue;
}

// "DD/MM/YYYY" without its "/": characters 1-2, 4-5 and 7-10.
std::string DateDigits(const std::string& date) { return Chars(date, 1, 2) + Chars(date, 4, 5) + Chars(date, 7, 10); }

std::string Spaced(const PanelRecord& r, const char* name, int width) { return CompletaBrancos(r.Text(name), width); }

// The year-digit radios "1" to "4", the second one checked at start.
std::vector<ControlDef> YearDigits(std::initializer_list<const char*> names) {
  // The year-digit radios are numbered 1 to 4 from the order of the names.
  std::vector<ControlDef> radios;
  int digit = 1;
  for (const char* name : names) {
    // The caption is the digit itself, and only the second radio starts checked.
    radios.push_back(Radio(name, std::to_string(digit), kYearDigits, digit == 2));
    ++digit;
  }
  return radios;
}

// The additional-information radios, "Frente (Inferior)" checked at start.
std::vector<ControlDef> AdditionalInfo(const char* before, const char* after, const char* front) {
  // All three share one group, so CheckRadio keeps just one of them checked.
  return {Radio(before, "Verso (Antes)", kAdditionalInfo), Radio(after, "Verso (Depois)", kAdditionalInfo),
          Radio(front, "Frente (Inferior)", kAdditionalInfo, true)};
}

void Add(std::vector<ControlDef>& to, const std::vector<ControlDef>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The cheque fields that commands 24 and 51 share, from bank number to date,
// under each command's own names: one table feeds the panel and the text.
struct ChequeFields {
  // Each Option pairs a radio name with the character ChequeBody sends when that radio is checked.
  const char* bank;
  const char* amount;
  Option before, after, front;
  const char* line1;
  const char* line2;
  Option digits[4];
  const char* date;
};

// The back-before radio sends "S", back-after "N" and front " ", while each year-digit radio sends
// its own digit.
const ChequeFields kCheque24 = {
    "EdBanco",         "EdValor24", {"EdVerso1", "S"}, {"EdVerso2", "N"},
    {"EdVerso3", " "}, "EdTexto1",  "Edtexto2",        {{"Ano1", "1"}, {"Ano2", "2"}, {"Ano3", "3"}, {"Ano4", "4"}},
    "EdData24"};

const ChequeFields kCheque51 = {
    "EdBanco51",         "EdValor51",
    {"EdVersoA51", "S"}, {"EdVersoD51", "N"},
    {"EdFrente51", " "}, "EdIA51",
    "EdIA251",           {{"EdDig1Ano51", "1"}, {"EdDig2Ano51", "2"}, {"EdDig3Ano51", "3"}, {"EdDig4Ano51", "4"}},
    "EdData51"};

// The controls of the cheque fields, in tab order.
std::vector<ControlDef> ChequeControls(const ChequeFields& f) {
  std::vector<ControlDef> controls =
      YearDigits({f.digits[0].radio, f.digits[1].radio, f.digits[2].radio, f.digits[3].radio});
  // Bank keeps 3 characters with the Zeros recipe, the amount 12 with Money, and the date uses a
  // DD/MM/YYYY mask that starts as blanks.
  Add(controls, {
                    Edit(f.bank, "No Banco", 3).OnExit(ExitRecipe::Zeros, 3),
                    MaskEdit(f.amount, "Valor", "", 12).OnExit(ExitRecipe::Money, 12),
                    Edit(f.line1, "Informações Adicionais", 60),
                    Edit(f.line2, "Informações Adicionais", 60),
                    MaskEdit(f.date, "Data", "99/99/9999;1;_", 10, "  /  /    ").OnExit(ExitRecipe::DateCheck),
                });
  // The additional-information radios come after the text fields and the date.
  Add(controls, AdditionalInfo(f.before.radio, f.after.radio, f.front.radio));
  return controls;
}

PanelDef Panel20() {
  const char* logo = " Imprime Logotipo ? ";
  const char* attribute = " Atributo de Impressão ";
  const char* net = " Valor Líquido ? ";
  return MakePanel(20,
                   {
                       Radio("Sim20", "Sim", logo),
                       Radio("Nao20", "Nao", logo, true),
                       Radio("Atr20_00", "0", attribute, true),
                       Radio("Atr20_01", "1", attribute),
                       Radio("Atr20_02", "2", attribute),
                       Radio("Sim20_1", "Sim", net),
                       Radio("Nao20_2", "Nao", net, true),
                       Edit("EdCodigo20", "Código", 15),
                       Edit("EdCabec", "Cabeçalho", 1),
                       Edit("edtexto20", "Texto", 20),
                   },
                   [](const PanelRecord& r) {
                     // Focus goes to whichever attribute radio is checked, "Atr20_00" at start.
                     return FirstChecked(r, {"Atr20_00", "Atr20_01", "Atr20_02"});
                   });
}

PanelDef Panel24() {
  return MakePanel(24, ChequeControls(kCheque24), [](const PanelRecord&) { return std::string("EdBanco"); });
}

PanelDef Panel44() {
  return MakePanel(44,
                   {
                       Edit("EdFavorecido", "Favorecido", 80),
                       Edit("EdMunicipio", "Município", 30),
                       Edit("EdMoedaSing", "Moeda Singular", 20),
                       Edit("EdMoedaPlur", "Moeda Plural", 20),
                   },
                   [](const PanelRecord&) { return std::string("EdFavorecido"); });
}

// The cheque format grid: each box carries its column heading as label and
// its row heading as group.
ControlDef InRow(ControlDef control, const char* row) {
  // Only the group changes, and the label stays the column heading.
  control.group = Cp1252FromUtf8(row);
  return control;
}

PanelDef Panel45() {
  std::vector<ControlDef> controls = {Edit("EdBanco45", "Banco", 3).OnExit(ExitRecipe::Zeros, 3)};
  struct Line {
    const char* row;
    const char* feeds;
    const char* column;
    const char* half;
  };
  const Line lines[] = {
      {"Valor", "EdLFval", "EdColVal", "MLFVAL"},         {"1a Linha Extenso", "EdLFE1", "EdColE1", "MLFE1"},
      {"2a Linha Extenso", "EdLFE2", "EdcolE2", "MLFE2"}, {"Favorecido", "EdLFFav", "EdColFav", "MLFFav"},
      {"Município", "EdLFMuni", "EdColMuni", "MLFMuni"},
  };
  for (const auto& line : lines) {
    // Each row holds a 1-digit line-feed count, a 2-digit column and a half-line-feed check box;
    // Check takes the row as its group directly, so it needs no InRow.
    controls.push_back(InRow(Edit(line.feeds, "LFeed", 1).OnExit(ExitRecipe::Zeros, 1), line.row));
    controls.push_back(InRow(Edit(line.column, "Coluna", 2).OnExit(ExitRecipe::Zeros, 2), line.row));
    controls.push_back(Check(line.half, "Meio LFeed", line.row));
  }
  // The day, month and year rows have a column only, with no line feeds.
  controls.push_back(InRow(Edit("EdColDia", "Coluna", 2).OnExit(ExitRecipe::Zeros, 2), "Dia"));
  controls.push_back(InRow(Edit("EdColMEs", "Coluna", 2).OnExit(ExitRecipe::Zeros, 2), "Mês"));
  controls.push_back(InRow(Edit("EdColAno", "Coluna", 2).OnExit(ExitRecipe::Zeros, 2), "Ano"));
  return MakePanel(45, std::move(controls), [](const PanelRecord&) { return std::string("EdBanco45"); });
}

PanelDef Panel46() {
  const char* bank = " Banco ? ";
  return MakePanel(46,
                   {
                       Radio("Sim46", "Sim", bank, true),
                       Radio("Nao46", "Não", bank),
                       Edit("EdNumero46", "Número", 3).OnExit(ExitRecipe::Zeros, 3),
                   },
                   [](const PanelRecord& r) { return std::string(r.Checked("Sim46") ? "Sim46" : "Nao46"); });
}

PanelDef Panel48() {
  const char* table = "Apagar tabela de cheques";
  return MakePanel(48,
                   {
                       Radio("rbsim48", "Sim", table),
                       Radio("rbnao48", "Não", table, true),
                       Radio("rbpadrao48", "Carregar tabela padrão do ECF", table),
                   },
                   [](const PanelRecord&) { return std::string(); });
}

PanelDef Panel49() {
  const char* type = "Tipo ";
  return MakePanel(49,
                   {
                       Radio("Tipo0_e49", "0 = Leitura do buffer do mecanismo impressor", type, true),
                       Radio("Tipo1_e49", "1 = Leitura física SEM a expulsão do cheque", type),
                       Radio("Tipo2_e49", "2 = Leitura física COM a expulsão do cheque", type),
                       Radio("Tipo3_e49", "3 = Limpeza do sensor", type),
                   },
                   [](const PanelRecord& r) {
                     const std::string first = FirstChecked(r, {"Tipo0_e49", "Tipo1_e49", "Tipo2_e49"});
                     // "Tipo3_e49" takes focus when none of the first three is checked.
                     return first.empty() ? std::string("Tipo3_e49") : first;
                   });
}

PanelDef Panel51() {
  std::vector<ControlDef> controls = ChequeControls(kCheque51);
  // Neither CMC7 radio starts checked, so Compose51 sends "N" for it until "S51_cmc7" is chosen.
  Add(controls, {Radio("S51_cmc7", "Sim", "Leitura CMC7 ?"), Radio("N51_cmc7", "Não", "Leitura CMC7 ?")});
  return MakePanel(51, std::move(controls),
                   [](const PanelRecord& r) { return std::string(r.Checked("S51_cmc7") ? "S51_cmc7" : "N51_cmc7"); });
}

PanelDef Panel52() {
  return MakePanel(52,
                   {MaskEdit("EdCompr52", "Comprimento do cheque em mm : ", "999;0; ", 3).OnExit(ExitRecipe::Zeros, 3)},
                   [](const PanelRecord&) { return std::string("EdCompr52"); });
}

Composition Compose20(const PanelRecord& r) {
  // The fallback "0" matches the attribute radio checked at start.
  const std::string attribute = Choice(r, {{"Atr20_00", "0"}, {"Atr20_01", "1"}, {"Atr20_02", "2"}}, "0");
  // Layout: attribute, logo flag, code padded to 15, header text as typed, net-value flag, then
  // text padded to 20; at start this begins "0N", and the net-value flag is "N".
  return {CommandFrame("20", attribute + r.Flag("Sim20") + Spaced(r, "EdCodigo20", 15) + r.Text("EdCabec") +
                                 r.Flag("Sim20_1") + Spaced(r, "edtexto20", 20)),
          {}};
}

std::string ChequeBody(const PanelRecord& r, const ChequeFields& f) {
  // Layout: bank, amount zero-filled to 12, print-position character, two information lines of 60,
  // year-digit character and the date's 8 digits. With the start radios checked, the position
  // character is " " and the year digit is "2". With the bank at 3 characters and a full date, the
  // body is 3+12+1+60+60+1+8 = 145 characters.
  return r.Text(f.bank) + PreencheZeros(r.Text(f.amount), 12) + Choice(r, {f.before, f.after, f.front}, " ") +
         Spaced(r, f.line1, 60) + Spaced(r, f.line2, 60) +
         Choice(r, {f.digits[0], f.digits[1], f.digits[2], f.digits[3]}, "2") + DateDigits(r.Text(f.date));
}

Composition Compose24(const PanelRecord& r) { return {CommandFrame("24", ChequeBody(r, kCheque24)), {}}; }

// Commands 25 and 26 carry an empty payload and read nothing from the record.
Composition Compose25(const PanelRecord&) { return {CommandFrame("25", ""), {}}; }
Composition Compose26(const PanelRecord&) { return {CommandFrame("26", ""), {}}; }

Composition Compose44(const PanelRecord& r) {
  return {CommandFrame("44", Spaced(r, "EdFavorecido", 80) + Spaced(r, "EdMunicipio", 30) +
                                 Spaced(r, "EdMoedaSing", 20) + Spaced(r, "EdMoedaPlur", 20)),
          {}};
}

Composition Compose45(const PanelRecord& r) {
  // Each printed line: line feeds, half-line-feed flag, column.
  static const char* const lines[][3] = {{"EdLFval", "MLFVAL", "EdColVal"},
                                         {"EdLFE1", "MLFE1", "EdColE1"},
                                         {"EdLFE2", "MLFE2", "EdcolE2"},
                                         {"EdLFFav", "MLFFav", "EdColFav"},
                                         {"EdLFMuni", "MLFMuni", "EdColMuni"}};
  std::string fields = r.Text("EdBanco45");
  // The line feeds, half-feed flag and column are appended unpadded, so a row with full boxes adds
  // 1+1+2 = 4 characters.
  for (const auto& line : lines) fields += r.Text(line[0]) + r.Flag(line[1]) + r.Text(line[2]);
  fields += r.Text("EdColDia") + r.Text("EdColMEs") + r.Text("EdColAno");
  return {CommandFrame("45", fields), {}};
}

// The bank flag is "S" at start, since "Sim46" starts checked, and is followed by the bank number
// as typed.
Composition Compose46(const PanelRecord& r) { return {CommandFrame("46", r.Flag("Sim46") + r.Text("EdNumero46")), {}}; }

Composition Compose48(const PanelRecord& r) {
  // The fallback "N" matches "rbnao48", the radio checked at start.
  return {CommandFrame("48", Choice(r, {{"rbsim48", "S"}, {"rbnao48", "N"}, {"rbpadrao48", "P"}}, "N")), {}};
}

Composition Compose49(const PanelRecord& r) {
  return {CommandFrame(
              "49", Choice(r, {{"Tipo0_e49", "0"}, {"Tipo1_e49", "1"}, {"Tipo2_e49", "2"}, {"Tipo3_e49", "3"}}, "0")),
          {}};
}

Composition Compose51(const PanelRecord& r) {
  // The CMC7 flag comes before the cheque body, which command 24 sends without it.
  return {CommandFrame("51", r.Flag("S51_cmc7") + ChequeBody(r, kCheque51)), {}};
}

// The length is zero-filled to 3 characters.
Composition Compose52(const PanelRecord& r) { return {CommandFrame("52", PreencheZeros(r.Text("EdCompr52"), 3)), {}}; }

}  // namespace

std::vector<PanelDef> ChequePanels() {
  // The order here has no effect on lookups, since BuildPanels sorts all panels by number.
  return {Panel20(), Panel24(), Panel44(), Panel45(), Panel46(), Panel48(), Panel49(), Panel51(), Panel52()};
}

std::vector<CommandRule> ChequeRules() {
  // Commands 25 and 26 have rules but no panels in this group.
  return {{20, Compose20}, {24, Compose24}, {25, Compose25}, {26, Compose26}, {44, Compose44}, {45, Compose45},
          {46, Compose46}, {48, Compose48}, {49, Compose49}, {51, Compose51}, {52, Compose52}};
}

}  // namespace ecf
