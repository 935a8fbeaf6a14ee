// Panels and command texts of the reading, status and drawer commands.
#include "commands/panel_def.h"
#include "commands/panel_helpers.h"
#include "commands/sale_choices.h"
#include "protocol/frames.h"

namespace ecf {
namespace {

// Group caption shared by the yes/no pairs of 13 and 14; kTypeGroup below is the group of the
// three type radio sets of 27, 28 and 29.
const char kReportGroup[] = "RELAT : ";
const char kTypeGroup[] = "Tipo";

// Sixteen type choices of command 27, 1 to 9 and A to G; the caption of the checked one, converted
// to cp1252, is the single character sent.
const std::vector<Choice>& Types27() {
  static const std::vector<Choice> choices = {
      {"Tipo27_1", "1"}, {"Tipo27_2", "2"}, {"Tipo27_3", "3"}, {"Tipo27_4", "4"}, {"Tipo27_5", "5"}, {"Tipo27_6", "6"},
      {"Tipo27_7", "7"}, {"Tipo27_8", "8"}, {"Tipo27_9", "9"}, {"Tipo27_A", "A"}, {"Tipo27_B", "B"}, {"Tipo27_C", "C"},
      {"Tipo27_D", "D"}, {"Tipo27_e", "E"}, {"Tipo27_F", "F"}, {"Tipo27_G", "G"}};
  return choices;
}

// Six choices, A to F, for command 28, built once on first call like the other tables of this
// file.
const std::vector<Choice>& Types28() {
  static const std::vector<Choice> choices = {{"TipoA_28", "A"}, {"TipoB_28", "B"}, {"TipoC_28", "C"},
                                              {"TipoD_28", "D"}, {"TipoE_28", "E"}, {"TipoF_28", "F"}};
  return choices;
}

// The buttons named with a small letter carry capital captions: the capital is sent.
const std::vector<Choice>& Types29() {
  static const std::vector<Choice> choices = {
      {"Tipo29_1", "1"}, {"Tipo29_2", "2"}, {"Tipo29_3", "3"}, {"Tipo29_4", "4"}, {"Tipo29_5", "5"}, {"Tipo29_6", "6"},
      {"Tipo29_7", "7"}, {"Tipo29_8", "8"}, {"Tipo29_9", "9"}, {"Tipo29_a", "A"}, {"Tipo29_b", "B"}, {"Tipo29_c", "C"},
      {"tipo29_d", "D"}, {"tipo29_e", "E"}, {"tipo29_f", "F"}, {"tipo29_g", "G"}, {"tipo29_h", "H"}, {"tipo29_i", "I"},
      {"tipo29_j", "J"}, {"tipo29_k", "K"}, {"tipo29_l", "L"}};
  return choices;
}

// The five yes/no questions of command 50, in the order their letters travel.
struct Question {
  const char* sim;
  const char* nao;
  const char* group;
};
// Built on first call and shared by Panel50, which makes one pair per entry, and Compose50, which
// reads the same entries, so the letter order always follows the panel order.
const std::vector<Question>& Questions50() {
  static const std::vector<Question> questions = {
      {"Sim50", "Nao50", " Papel - Impressão imediata ? "},
      {"Sim50_1", "Nao50_1", " Abrevia mensagens ? "},
      {"Sim50_2", "Nao50_2", "Impressão cheque - Bidirecional ? "},
      {"Sim50_3", "Nao5_3", "Impressão Troco Imediata ? "},
      {"Sim50_4", "Nao50_4", "Impressão do cheque - Frontal ?"},
  };
  return questions;
}

// Focus of the radio-only panels 27, 28 and 29: whatever is checked, the control named BtEnvia
// gets it.
std::string FocusOnExecuta(const PanelRecord&) { return "BtEnvia"; }

// ---- panels ---------------------------------------------------------------

PanelDef Panel13() {
  // The report question starts on Não, and the focus follows whichever radio of the pair is
  // checked.
  return MakePanel(13, YesNoPair("Sim13", "Nao13", kReportGroup, false),
                   [](const PanelRecord& r) { return SimOrNao(r, "Sim13", "Nao13"); });
}

PanelDef Panel14() {
  std::vector<ControlDef> controls = YesNoPair("Sim14", "Nao14", kReportGroup, false);
  // Starts empty: the main window's activation writes today's date into it.
  controls.push_back(MaskEdit("EdData", "Data:", "99/99/9999;1;_", 10).OnExit(ExitRecipe::DateCheck));
  return MakePanel(14, controls, [](const PanelRecord& r) { return SimOrNao(r, "Sim14", "Nao14"); });
}

PanelDef Panel15() {
  // Start and end default to 0000 and 9999, and each box leaves through the Zeros recipe at width
  // 4; the focus starts on the start box.
  return MakePanel(15,
                   {
                       MaskEdit("EdRedIni", "Início", "9999;0; ", 4, "0000").OnExit(ExitRecipe::Zeros, 4),
                       MaskEdit("EdRedFim", "Fim", "9999;0; ", 4, "9999").OnExit(ExitRecipe::Zeros, 4),
                   },
                   [](const PanelRecord&) -> std::string { return "EdRedIni"; });
}

PanelDef Panel16() {
  // Checked like the date of 14, so an impossible date is caught before it is sent.
  return MakePanel(16,
                   {
                       MaskEdit("EdDataIni", "Início", "99/99/99;1; ", 8).OnExit(ExitRecipe::DateCheck),
                       MaskEdit("EdDataFim", "Fim", "99/99/99;1; ", 8).OnExit(ExitRecipe::DateCheck),
                   },
                   [](const PanelRecord&) -> std::string { return "EdDataIni"; });
}

// The first choice of each table starts checked, so an untouched panel sends type 1 for 27 and 29
// and type A for 28.
PanelDef Panel27() { return MakePanel(27, RadioGroup(Types27(), kTypeGroup, 0), FocusOnExecuta); }
PanelDef Panel28() { return MakePanel(28, RadioGroup(Types28(), kTypeGroup, 0), FocusOnExecuta); }
PanelDef Panel29() { return MakePanel(29, RadioGroup(Types29(), kTypeGroup, 0), FocusOnExecuta); }

PanelDef Panel41() {
  // Here Sim starts checked, unlike the pairs of 13 and 14.
  return MakePanel(41, YesNoPair("Sim41", "Nao41", "Confirma comando/ Interrompe Leitura ? ", true),
                   [](const PanelRecord& r) { return SimOrNao(r, "Sim41", "Nao41"); });
}

PanelDef Panel50() {
  std::vector<ControlDef> controls;
  // Five pairs in table order, each with Sim checked at start.
  for (const auto& q : Questions50()) Append(controls, YesNoPair(q.sim, q.nao, q.group, true));
  // The focus is decided by the first question's pair alone.
  return MakePanel(50, controls, [](const PanelRecord& r) { return SimOrNao(r, "Sim50", "Nao50"); });
}

// ---- command texts --------------------------------------------------------

Composition Text(std::string_view number, std::string_view fields) { return {CommandFrame(number, fields), {}}; }

// The only field is the Flag of the Sim13 radio.
Composition Compose13(const PanelRecord& r) { return Text("13", r.Flag("Sim13")); }

Composition Compose14(const PanelRecord& r) {
  const std::string& date = r.Text("EdData");  // DD/MM/YYYY
  // Chars picks positions 1-2, 4-5 and 9-10 of DD/MM/YYYY, so 25/12/2024 adds 251224 after the
  // flag: the century is dropped.
  return Text("14", r.Flag("Sim14") + Chars(date, 1, 2) + Chars(date, 4, 5) + Chars(date, 9, 10));
}

// Start then end, each as its exit recipe left it, so the default range sends 00009999.
Composition Compose15(const PanelRecord& r) { return Text("15", r.Text("EdRedIni") + r.Text("EdRedFim")); }

Composition Compose16(const PanelRecord& r) {
  std::string fields;
  // Both dates use positions 1-2, 4-5 and 7-8 of DD/MM/YY, so 01/03/24 to 31/03/24 sends
  // 010324310324.
  for (const char* box : {"EdDataIni", "EdDataFim"}) {  // DD/MM/YY
    const std::string& date = r.Text(box);
    fields += Chars(date, 1, 2) + Chars(date, 4, 5) + Chars(date, 7, 8);
  }
  return Text("16", fields);
}

// Commands 18, 21, 22, 23, 42 and 43 have no panel and send a frame with no fields.
Composition Compose18(const PanelRecord&) { return Text("18", ""); }
Composition Compose21(const PanelRecord&) { return Text("21", ""); }
Composition Compose22(const PanelRecord&) { return Text("22", ""); }
Composition Compose23(const PanelRecord&) { return Text("23", ""); }
// CheckedCaption gives the cp1252 caption of the first checked type, or an empty field when none
// is checked.
Composition Compose27(const PanelRecord& r) { return Text("27", CheckedCaption(r, Types27())); }
// With no type checked 28 sends no letter, like 27 and 29.
Composition Compose28(const PanelRecord& r) { return Text("28", CheckedCaption(r, Types28())); }
Composition Compose29(const PanelRecord& r) { return Text("29", CheckedCaption(r, Types29())); }
Composition Compose41(const PanelRecord& r) { return Text("41", r.Flag("Sim41")); }
Composition Compose42(const PanelRecord&) { return Text("42", ""); }
Composition Compose43(const PanelRecord&) { return Text("43", ""); }

Composition Compose50(const PanelRecord& r) {
  std::string letters;
  // One Flag per question, read from its Sim radio in the order of Questions50, so five letters in
  // all.
  for (const auto& q : Questions50()) letters += r.Flag(q.sim);
  return Text("50", letters);
}

}  // namespace

// Nine panels; each number also has an entry in ReadingRules, which additionally holds the six
// commands without a panel.
std::vector<PanelDef> ReadingPanels() {
  return {Panel13(), Panel14(), Panel15(), Panel16(), Panel27(), Panel28(), Panel29(), Panel41(), Panel50()};
}

// Each rule pairs a command number with the function that turns its PanelRecord into the command
// text.
std::vector<CommandRule> ReadingRules() {
  return {{13, Compose13}, {14, Compose14}, {15, Compose15}, {16, Compose16}, {18, Compose18},
          {21, Compose21}, {22, Compose22}, {23, Compose23}, {27, Compose27}, {28, Compose28},
          {29, Compose29}, {41, Compose41}, {42, Compose42}, {43, Compose43}, {50, Compose50}};
}

}  // namespace ecf
