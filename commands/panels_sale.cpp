// Panels and command texts of the sale and receipt commands (01-12, 17, 19).
#include <iterator>

#include "commands/panel_def.h"
#include "commands/panel_helpers.h"
#include "commands/sale_choices.h"
#include "commands/sale_lists.h"
#include "protocol/formatters.h"
#include "protocol/frames.h"

namespace ecf {
namespace {

// Empty mask for the free money and quantity boxes, whose form comes from their exit recipes
// instead.
const char kNoMask[] = "";
// Two digits, comma, two digits; kBlankRate is the same shape in spaces and is the starting text
// of the rate boxes of 02 and 03.
const char kRateMask[] = "99,99;1; ";
const char kBlankRate[] = "  ,  ";
const char kAttributeGroup[] = " Atributo de Impressão ";

// Print attributes of command 08; the last entry is not an attribute digit but ends the managerial
// report, and Compose08 handles it before any caption is read.
const std::vector<Choice>& Attributes08() {
  static const std::vector<Choice> choices = {{"At08_00", "0"}, {"At08_01", "1"},
                                              {"At08_02", "2"}, {"At08_08", "8"},
                                              {"At08_09", "9"}, {"At08_Fim", "Fim relatório gerencial"}};
  return choices;
}

// Message lines of command 12: attribute box and message box of each line,
// in tab order, keyed once for the composition.
struct CloseLine {
  NameKey attribute;
  NameKey message;
};
// Panel12 creates its boxes from these same names, so panel and composition share one list of
// eight lines.
constexpr CloseLine kCloseLines[] = {{KeyOf("EdAtr1"), KeyOf("Edmsg1")}, {KeyOf("EdAtr2"), KeyOf("EdMsg2")},
                                     {KeyOf("EdAtr3"), KeyOf("EdMsg3")}, {KeyOf("EdAtr4"), KeyOf("EdMsg4")},
                                     {KeyOf("EdAtr5"), KeyOf("EdMsg5")}, {KeyOf("Edatr6"), KeyOf("EdMsg6")},
                                     {KeyOf("EdAtr7"), KeyOf("EdMsg7")}, {KeyOf("EdAtr8"), KeyOf("EdMsg8")}};
constexpr size_t kLinesInText = 5;  // lines 6 to 8 travel in the continuation

// ---- panels ---------------------------------------------------------------

PanelDef Panel01() {
  // Controls in tab order; Compose01 writes quantity before unit price and the code length after
  // tributação, so the two orders differ and must be changed together.
  return MakePanel(1,
                   {
                       Edit("EdCodigo", "Código", 13),
                       MaskEdit("EdUnitario", "Preço Unitário", kNoMask, 8).OnExit(ExitRecipe::Money, 8),
                       Edit("EdDescricao", "Descrição", 24),
                       Edit("EdTributacao", "Tributação", 3),
                       MaskEdit("EdQtde", "Quantidade:", kNoMask, 8).OnExit(ExitRecipe::Quantity, 8),
                       MaskEdit("EdTotal", "Preço Total", kNoMask, 12).OnExit(ExitRecipe::Money, 12),
                       Edit("EdTamcod", "TamCod", 2).OnExit(ExitRecipe::Zeros, 2),
                       Edit("EdDescricao2", "Descrição Complementar", 40),
                   },
                   [](const PanelRecord&) -> std::string { return "EdCodigo"; });
}

PanelDef Panel02() {
  return MakePanel(2,
                   {
                       // Same rate normaliser as the percentage of 03, so a bare "5" means 5,00 percent.
                       MaskEdit("EdTaxa02", "Percentual", kRateMask, 5, kBlankRate).OnExit(ExitRecipe::Rate, 5),
                       MaskEdit("EdValor02", "Valor", kNoMask, 12).OnExit(ExitRecipe::Money, 12),
                   },
                   [](const PanelRecord&) -> std::string { return "EdTaxa02"; });
}

PanelDef Panel03() {
  // Value first, then the SUBTOTAL pair with Não checked, then the rate, which takes the focus.
  std::vector<ControlDef> controls = {MaskEdit("EdValor03", "Valor", kNoMask, 12).OnExit(ExitRecipe::Money, 12)};
  Append(controls, YesNoPair("Sim03", "Nao03", "SUBTOTAL:", false));
  controls.push_back(MaskEdit("EdTaxa03", "Percentual", kRateMask, 5, kBlankRate).OnExit(ExitRecipe::Rate, 5));
  return MakePanel(3, controls, [](const PanelRecord&) -> std::string { return "EdTaxa03"; });
}

PanelDef Panel04() {
  // Three-digit item number that leaves through the Zeros recipe at width 3; Compose04 treats 000
  // as no item.
  return MakePanel(4, {MaskEdit("EdItem", "No Item :", "999;0; ", 3).OnExit(ExitRecipe::Zeros, 3)},
                   [](const PanelRecord&) -> std::string { return "EdItem"; });
}

PanelDef Panel06() {
  // Two-character modalities, each through the Zeros recipe at width 2, on either side of the
  // value.
  return MakePanel(6,
                   {
                       // Padded to two digits so that a one-digit modality keeps the layout.
                       Edit("edmodeb06", "Modalidade a debitar :", 2).OnExit(ExitRecipe::Zeros, 2),
                       MaskEdit("EDvalor06", "Valor  :", kNoMask, 12).OnExit(ExitRecipe::Money, 11),
                       Edit("edmodcred", "Modalidade a creditar :", 2).OnExit(ExitRecipe::Zeros, 2),
                   },
                   [](const PanelRecord&) -> std::string { return "edmodeb06"; });
}

PanelDef Panel07() {
  return MakePanel(7,
                   {
                       Edit("EdCodigo07", "Código", 2).OnExit(ExitRecipe::Zeros, 2),
                       MaskEdit("EdValor07", "Valor", kNoMask, 12).OnExit(ExitRecipe::Money, 12),
                       Edit("EdDescricao07", "Descrição", 40),
                   },
                   [](const PanelRecord&) -> std::string { return "EdCodigo07"; });
}

PanelDef Panel08() {
  // The description box precedes the attribute radios, with At08_00 checked at start; focus goes
  // to whichever attribute is checked, or an empty name when none is.
  std::vector<ControlDef> controls = {Edit("EdDescricao08", "Descrição", 40)};
  Append(controls, RadioGroup(Attributes08(), kAttributeGroup, 0));
  return MakePanel(8, controls, [](const PanelRecord& r) { return CheckedName(r, Attributes08()); });
}

PanelDef Panel09() {
  // Radios first from IndicatorAttributes, AT9_00 checked; the two buttons run the handlers of
  // sale_lists.cpp, which build the EdIndicador09 text that Compose09 sends.
  std::vector<ControlDef> controls = RadioGroup(IndicatorAttributes(), kAttributeGroup, 0);
  Append(controls, {
                       Combo("CBIndic09", "Indicador", IndicatorItems()),
                       Edit("EdDescricao09", "Descrição", 39),
                       Button("BtAplicar09", "&Aplicar", BtAplicar09Click),
                       Button("BtLimpar09", "&Limpar", BtLimpar09Click),
                       Edit("EdIndicador09", "", 40),
                   });
  return MakePanel(9, controls, [](const PanelRecord& r) { return CheckedName(r, IndicatorAttributes()); });
}

PanelDef Panel10() {
  // EdFinaliza10 holds the list that BtAplica10Click grows from the code, value and two text
  // boxes, and that Compose10 sends as is.
  return MakePanel(10,
                   {
                       Edit("EdFinaliza10", "", 40),
                       Button("BtAplica10", "&Aplicar", BtAplica10Click),
                       Edit("EdCodigo10", "Código", 2).OnExit(ExitRecipe::Zeros, 2),
                       MaskEdit("EdValor10", "Valor", kNoMask, 12).OnExit(ExitRecipe::Money, 12),
                       Edit("EdTexto10", "Texto", 40),
                       Button("BtLimpar10", "&Limpar", BtLimpar10Click),
                       Edit("EdTexto10_1", "", 40),
                   },
                   [](const PanelRecord&) -> std::string { return "EdCodigo10"; });
}

PanelDef Panel11() {
  // The code box gets no width argument; the percentage leaves through the Rate recipe at 5 and
  // the value through Money at 11.
  std::vector<ControlDef> controls = {
      Edit("EdCodigo11", "Código").OnExit(ExitRecipe::Zeros, 2),
      MaskEdit("EdPerc11", "Percentual", kNoMask, 0).OnExit(ExitRecipe::Rate, 5),
      MaskEdit("EdValor11", "Valor", kNoMask, 12).OnExit(ExitRecipe::Money, 11),
  };
  // Sim starts checked, and the no caption is "Nao" instead of the default.
  Append(controls, YesNoPair("Sim11", "Nao11", " Imprime Subtotal ? ", true, "Nao"));
  return MakePanel(11, controls, [](const PanelRecord&) -> std::string { return "EdCodigo11"; });
}

PanelDef Panel12() {
  // When this box is checked, Compose12 sends 12 with no fields, whatever the line boxes hold.
  std::vector<ControlDef> controls = {Check("CB_12", "Sem Parâmetros", "Comando")};
  Append(controls, YesNoPair("Sim2_12", "Nao2_12", " Segundo Cupom ", false));
  for (const auto& line : kCloseLines) {
    // One-character attribute box and 40-character message box per line, in the table's order.
    controls.push_back(Edit(std::string(line.attribute.name), "", 1, " "));
    controls.push_back(Edit(std::string(line.message.name), "", 40));
  }
  // Selecting 12 leaves the focus where it was.
  return MakePanel(12, controls, [](const PanelRecord&) { return std::string{}; });
}

PanelDef Panel17() {
  return MakePanel(17, {Edit("EdCGC17", "CPF/CGC do Consumidor : ", 20)},
                   [](const PanelRecord&) -> std::string { return "EdCGC17"; });
}

PanelDef Panel19() {
  // Title, COO, modality and installments leave through the Spaces recipe; Compose19 compares the
  // title and padded COO to choose the short form.
  return MakePanel(19,
                   {
                       Edit("EdTitulo", "Título", 2).OnExit(ExitRecipe::Spaces, 2),
                       Edit("EdCOO", "C.O.O.", 4).OnExit(ExitRecipe::Spaces, 4),
                       Edit("EdMod19", "Modalidade", 2).OnExit(ExitRecipe::Spaces, 2),
                       Edit("EdCGC19", "CPF/CGC do Consumidor : ", 20),
                       Edit("EdParcela19", "Parcela(s)", 2).OnExit(ExitRecipe::Spaces, 2),
                   },
                   [](const PanelRecord&) -> std::string { return "EdTitulo"; });
}

// ---- command texts --------------------------------------------------------

Composition Text(std::string_view number, std::string_view fields) { return {CommandFrame(number, fields), {}}; }

// The boxes of the most composed commands, keyed once.
constexpr NameKey kCodigo = KeyOf("EdCodigo");
constexpr NameKey kQtde = KeyOf("EdQtde");
constexpr NameKey kUnitario = KeyOf("EdUnitario");
constexpr NameKey kTotal = KeyOf("EdTotal");
constexpr NameKey kDescricao = KeyOf("EdDescricao");
constexpr NameKey kTributacao = KeyOf("EdTributacao");
constexpr NameKey kTamcod = KeyOf("EdTamcod");
constexpr NameKey kDescricao2 = KeyOf("EdDescricao2");
constexpr NameKey kFinaliza10 = KeyOf("EdFinaliza10");
// Check box and Sim radio of 12, read by Compose12 through these keys.
constexpr NameKey kNoParameters12 = KeyOf("CB_12");
constexpr NameKey kSecondCoupon12 = KeyOf("Sim2_12");
constexpr NameKey kCGC17 = KeyOf("EdCGC17");

// Layout: code 13 (spaces), quantity 7, unit price 9, total 12 (zeros), description 24 and
// tributação 3 (spaces), then either a two-digit code length or an optional 40-character
// complement.
Composition Compose01(const PanelRecord& r) {
  // Appended into the frame itself: the item is the most composed command.
  std::string frame = OpenCommandFrame("01", 128);
  AppendCompletaBrancos(frame, r.Text(kCodigo), 13);
  AppendPreencheZeros(frame, r.Text(kQtde), 7);
  AppendPreencheZeros(frame, r.Text(kUnitario), 9);
  AppendPreencheZeros(frame, r.Text(kTotal), 12);
  AppendCompletaBrancos(frame, r.Text(kDescricao), 24);
  AppendCompletaBrancos(frame, r.Text(kTributacao), 3);
  // A code length replaces the complementary description; a blank description
  // (no more than 40 spaces) is left out.
  const std::size_t codeLength = frame.size();
  // codeLength marks where the code length starts, so it can be cut off again when it comes out as
  // 00.
  AppendPreencheZeros(frame, r.Text(kTamcod), 2);
  // A code length that pads to 00 is removed and the complement is considered instead; any other
  // code length stays, and then the complement is never sent.
  if (frame.compare(codeLength, std::string::npos, "00") == 0) {
    frame.resize(codeLength);
    const std::string& complement = r.Text(kDescricao2);
    // A complement of up to 40 spaces is dropped; one longer than 40 is passed on even if it is
    // all blank.
    if (complement.size() > 40 || complement.find_first_not_of(' ') != std::string::npos)
      AppendCompletaBrancos(frame, complement, 40);
  }
  // Closes the frame opened on the same string; the item has no continuation.
  CloseCommandFrame(frame);
  return {std::move(frame), {}};
}

Composition Compose02(const PanelRecord& r) {
  // Rate zero-padded to 4, then value to 12, the order the panel shows them.
  return Text("02", PreencheZeros(r.Text("EdTaxa02"), 4) + PreencheZeros(r.Text("EdValor02"), 12));
}

Composition Compose03(const PanelRecord& r) {
  // Same two fields as 02, plus the SUBTOTAL flag last, although the panel shows the value first.
  return Text("03", PreencheZeros(r.Text("EdTaxa03"), 4) + PreencheZeros(r.Text("EdValor03"), 12) + r.Flag("Sim03"));
}

Composition Compose04(const PanelRecord& r) {
  const std::string& item = r.Text("EdItem");
  // 000 means no item, so the command goes out with an empty field list; any other number is sent
  // as the box holds it.
  return Text("04", item == "000" ? std::string{} : item);
}

Composition Compose05(const PanelRecord&) { return Text("05", ""); }

Composition Compose06(const PanelRecord& r) {
  // Modalities go in as their exit recipe left them, two characters each, on either side of a
  // 12-digit value.
  return Text("06", r.Text("edmodeb06") + PreencheZeros(r.Text("EDvalor06"), 12) + r.Text("edmodcred"));
}

Composition Compose07(const PanelRecord& r) {
  // Code, value zero-padded to 12 and description space-padded to 40: 54 characters when the code
  // has its two digits.
  return Text("07", r.Text("EdCodigo07") + PreencheZeros(r.Text("EdValor07"), 12) +
                        CompletaBrancos(r.Text("EdDescricao07"), 40));
}

Composition Compose08(const PanelRecord& r) {
  // Ending the report sends 08 with no fields, so the phrase caption of At08_Fim never goes into a
  // frame.
  if (r.Checked("At08_Fim")) return Text("08", "");
  // Attribute digit, then the line; with no attribute checked, only the 40-character description
  // travels.
  return Text("08", CheckedCaption(r, Attributes08()) + CompletaBrancos(r.Text("EdDescricao08"), 40));
}

// The text built by BtAplicar09Click travels unchanged; an empty list sends no fields.
Composition Compose09(const PanelRecord& r) { return Text("09", r.Text("EdIndicador09")); }

Composition Compose10(const PanelRecord& r) { return Text("10", r.Text(kFinaliza10)); }

// Code as typed, percentage zero-padded to 4, value to 11, then the subtotal flag.
Composition Compose11(const PanelRecord& r) {
  return Text("11", r.Text("EdCodigo11") + PreencheZeros(r.Text("EdPerc11"), 4) +
                        PreencheZeros(r.Text("EdValor11"), 11) + r.Flag("Sim11"));
}

// Lines 1 to 5 go in the command text, 6 to 8 and the closing "}" in the
// continuation that is sent right behind it.
Composition Compose12(const PanelRecord& r) {
  // Sem Parâmetros overrides the coupon pair and every line box.
  if (r.Checked(kNoParameters12)) return Text("12", "");
  Composition out;
  // Sized for the second-coupon letter plus five lines of one attribute character and 40 message
  // characters: 1 + 5 × 41 = 206.
  out.text = OpenCommandFrame("12", 1 + kLinesInText * 41);
  // S when Segundo Cupom is Sim, else N.
  out.text += r.Checked(kSecondCoupon12) ? 'S' : 'N';
  for (size_t n = 0; n < std::size(kCloseLines); ++n) {
    const std::string& message = r.Text(kCloseLines[n].message);
    if (message.empty()) continue;  // a message of spaces still travels
    std::string& into = n < kLinesInText ? out.text : out.continuation;
    into += r.Text(kCloseLines[n].attribute);
    AppendCompletaBrancos(into, message, 40);
  }
  out.continuation += '}';
  return out;
}

Composition Compose17(const PanelRecord& r) {
  // Twenty field characters, all taken by the CPF/CGC padded with spaces.
  std::string frame = OpenCommandFrame("17", 20);
  AppendCompletaBrancos(frame, r.Text(kCGC17), 20);
  CloseCommandFrame(frame);
  return {std::move(frame), {}};
}

Composition Compose19(const PanelRecord& r) {
  const std::string& title = r.Text("EdTitulo");
  const std::string coo = CompletaBrancos(r.Text("EdCOO"), 4);
  // With title 00 and an empty or blank COO, which pads to four spaces, the command carries only
  // 00.
  if (title == "00" && coo == "    ") return Text("19", "00");
  // Full form: title, COO 4, modality 2 and CPF/CGC 20 (spaces), then installments 2 (zeros).
  return Text("19", title + coo + CompletaBrancos(r.Text("EdMod19"), 2) + CompletaBrancos(r.Text("EdCGC19"), 20) +
                        PreencheZeros(r.Text("EdParcela19"), 2));
}

}  // namespace

// Thirteen panels; command 05 has a rule but no panel.
std::vector<PanelDef> SalePanels() {
  return {Panel01(), Panel02(), Panel03(), Panel04(), Panel06(), Panel07(), Panel08(),
          Panel09(), Panel10(), Panel11(), Panel12(), Panel17(), Panel19()};
}

// Fourteen rules; Compose05 sends 05 with no fields.
std::vector<CommandRule> SaleRules() {
  return {{1, Compose01},  {2, Compose02},  {3, Compose03},  {4, Compose04}, {5, Compose05},
          {6, Compose06},  {7, Compose07},  {8, Compose08},  {9, Compose09}, {10, Compose10},
          {11, Compose11}, {12, Compose12}, {17, Compose17}, {19, Compose19}};
}

}  // namespace ecf
