// Panels and command texts of the programming commands (30, 31, 33-36, 38-40, 47).
#include <initializer_list>

#include "commands/panel_def.h"
#include "commands/panel_helpers.h"
#include "commands/programming_lists.h"
#include "protocol/formatters.h"
#include "protocol/frames.h"

namespace ecf {
namespace {

std::string Spaced(const PanelRecord& r, const char* name, int width) { return CompletaBrancos(r.Text(name), width); }

// The whole payload is the named box's text, unpadded.
std::string ListText(const PanelRecord& r, const char* number, const char* list) {
  return CommandFrame(number, r.Text(list));
}

PanelDef Panel30() {
  const char* cents = " Centavos ? ";
  const char* quantity = " Imprime Quant Preço/unid ";
  const char* currency = " Imprime Cifrão no CF ";
  return MakePanel(30,
                   {
                       Radio("Sim30", "Sim", cents),
                       Radio("Nao30", "Não", cents),
                       Radio("Sim30_2", "Sim", quantity),
                       Radio("Nao30_2", "Não", quantity),
                       Radio("Sim30_1", "Sim", currency),
                       Radio("Nao30_1", "Não", currency),
                       Edit("EdECF", "No ECF", 3).OnExit(ExitRecipe::Zeros, 3),
                       Edit("EdCifrao", "Cifrão", 5),
                       Edit("EdItens", "Intervalo de ítens", 4).OnExit(ExitRecipe::Zeros, 4),
                       Edit("edCNPJ31", "CNPJ", 10),
                       Edit("edie31", "I.E.", 10),
                       Edit("edim31", "I.M.", 10),
                       Edit("edcpf31", "CPF", 10),
                       Radio("SIOF", "Sim", "Acréscimo IOF"),
                       Radio("NIOF", "Não", "Acréscimo IOF"),
                       Radio("Siss", "Sim", "Desconto em ISS"),
                       Radio("Niss", "Não", "Desconto em ISS"),
                   },
                   [](const PanelRecord& r) {
                     // None of Panel30's radios starts checked, so the focus is "" and every flag
                     // in Compose30 is "N" until one is chosen.
                     return FirstChecked(r, {"Sim30", "Nao30"});
                   });
}

PanelDef Panel31() {
  const char* second = " Impressão do Segundo Cupom ";
  // EdJornal only displays the "S" that Compose31 always sends.
  std::vector<ControlDef> controls = {
      ReadOnlyEdit("EdJornal", "Impressão no Jornal", "S"),
      Edit("EdSaltos", "Saltos entre cupons", 1).OnExit(ExitRecipe::Zeros, 1),
      Radio("Sim31", "Sim", second),
      Radio("Nao31", "Não", second, true),
  };
  for (int line = 1; line <= 5; ++line) {
    controls.push_back(Edit("Atr31_" + std::to_string(line), "", 1));
    controls.push_back(Edit("Cliche" + std::to_string(line), "", 40));
  }
  return MakePanel(31, std::move(controls), [](const PanelRecord&) { return std::string("EdSaltos"); });
}

PanelDef Panel33() {
  return MakePanel(33,
                   {
                       Edit("EdCodigo33", "Código", 3),
                       MaskEdit("EdTaxa33", "Taxa", "99,99;1; ", 5, "  ,  ").OnExit(ExitRecipe::Money, 5),
                       Button("BtAplicar33", "&Aplicar", BtAplicar33Click),
                       Edit("EdDescricao33", ""),
                       Button("BtLimpar33", "&Limpar", BtLimpar33Click),
                   },
                   [](const PanelRecord&) { return std::string("EdCodigo33"); });
}

PanelDef Panel34() {
  return MakePanel(34, {Edit("EdCGC", "C.G.C.", 22), Edit("EdIE", "I.E.", 21), Edit("EdIM", "I.M.", 16)},
                   [](const PanelRecord&) { return std::string("EdCGC"); });
}

PanelDef Panel35() {
  return MakePanel(
      35,
      {
          MaskEdit("EdHora35", "Hora", "99:99:99;1; ", 8, "  :  :  ").OnExit(ExitRecipe::TimeCheck),
          // Today's date comes from the window's activation presets, not from here.
          MaskEdit("EdData35", "Data", "99/99/99;1; ", 8, "  /  /  ").OnExit(ExitRecipe::DateCheck),
      },
      [](const PanelRecord&) { return std::string("EdHora35"); },
      [](PanelRecord& r, const Clock& clock) { r.SetText("EdHora35", TimeText(clock.Now())); });
}

PanelDef Panel36() {
  const char* summer = " Entrar em Horário de Verão ? ";
  return MakePanel(36, {Radio("Sim36", "Sim", summer, true), Radio("Nao36", "Não", summer)}, [](const PanelRecord& r) {
    // Focus goes to the checked radio, "Sim36" at start.
    return FirstChecked(r, {"Sim36", "Nao36"});
  });
}

PanelDef Panel38() {
  const char* reset = " Zera a tabela ? ";
  return MakePanel(38,
                   {
                       Radio("Sim38", "Sim", reset, true),
                       Radio("Nao38", "Não", reset),
                       Edit("EdLegenda38", "Legenda", 15),
                       Button("BtAplicar38", "&Aplicar", BtAplicar38Click),
                       Edit("EdDescricao38", ""),
                       Button("BtLimpar38", "&Limpar", BtLimpar38Click),
                   },
                   [](const PanelRecord& r) { return std::string(r.Checked("Sim38") ? "Sim38" : "Nao38"); });
}

PanelDef Panel39() {
  return MakePanel(39,
                   {
                       Edit("CNF39", "CNF Vinculado", 1),
                       Edit("EdLegenda39", "Legenda", 15),
                       Button("Button1", "&Aplicar", Button1Click),
                       Edit("EdDescricao39", ""),
                       Button("BtLimpar39", "&Limpar", BtLimpar39Click),
                   },
                   [](const PanelRecord&) { return std::string("CNF39"); });
}

PanelDef Panel40() {
  return MakePanel(40,
                   {
                       Edit("EdExtensao", "Extensão").OnExit(ExitRecipe::Zeros, 3),
                       Edit("EdDados", "Dados", 200),
                   },
                   [](const PanelRecord&) { return std::string("EdExtensao"); });
}

PanelDef Panel47() {
  const char* type = " Tipo ";
  return MakePanel(47,
                   {
                       Radio("EdInclusao", "'+' Inclusão", type, true),
                       Radio("EdAlteracao", "'=' Alteração", type),
                       Radio("EdExclusao", "'-' Exclusão", type),
                       Edit("EdLegenda47", "Título", 15),
                       Edit("EdLegendaC47", "Legenda - Chave", 15),
                       Edit("EdNovaLEgenda47", "Nova Legenda", 15),
                       Button("BtAplicar46", "&Aplicar", BtAplicar46Click),
                       Edit("EdDescricao47", ""),
                       Button("BtLImpar47", "&Limpar", BtLImpar47Click),
                   },
                   [](const PanelRecord& r) {
                     return FirstChecked(r, {"EdInclusao", "EdAlteracao", "EdExclusao"});
                   });
}

Composition Compose30(const PanelRecord& r) {
  // Field order differs from the panel's: the cents flag, ECF number, currency flag ("Sim30_1"),
  // quantity flag ("Sim30_2"), currency symbol padded to 5 and item interval, then four
  // 10-character ids and the IOF and ISS flags.
  return {CommandFrame("30", r.Flag("Sim30") + r.Text("EdECF") + r.Flag("Sim30_1") + r.Flag("Sim30_2") +
                                 Spaced(r, "EdCifrao", 5) + r.Text("EdItens") + Spaced(r, "edCNPJ31", 10) +
                                 Spaced(r, "edie31", 10) + Spaced(r, "edim31", 10) + Spaced(r, "edcpf31", 10) +
                                 r.Flag("SIOF") + r.Flag("Siss")),
          {}};
}

Composition Compose31(const PanelRecord& r) {
  // The "S" is the journal flag that EdJornal only shows.
  std::string fields = "S" + r.Text("EdSaltos") + r.Flag("Sim31");
  for (int line = 1; line <= 5; ++line)
    fields += CompletaBrancos(r.Text("Atr31_" + std::to_string(line)), 1) +
              CompletaBrancos(r.Text("Cliche" + std::to_string(line)), 40);
  return {CommandFrame("31", fields), {}};
}

Composition Compose33(const PanelRecord& r) { return {ListText(r, "33", "EdDescricao33"), {}}; }

Composition Compose34(const PanelRecord& r) {
  return {CommandFrame("34", Spaced(r, "EdCGC", 22) + Spaced(r, "EdIE", 21) + Spaced(r, "EdIM", 16)), {}};
}

Composition Compose35(const PanelRecord& r) {
  const std::string& time = r.Text("EdHora35");
  const std::string& date = r.Text("EdData35");
  // Drops the separators by position; e.g. "12:34:56" and "11/22/33" give "123456112233".
  return {CommandFrame("35", Chars(time, 1, 2) + Chars(time, 4, 5) + Chars(time, 7, 8) + Chars(date, 1, 2) +
                                 Chars(date, 4, 5) + Chars(date, 7, 8)),
          {}};
}

Composition Compose36(const PanelRecord& r) { return {CommandFrame("36", r.Flag("Sim36")), {}}; }
Composition Compose38(const PanelRecord& r) { return {ListText(r, "38", "EdDescricao38"), {}}; }
Composition Compose39(const PanelRecord& r) { return {ListText(r, "39", "EdDescricao39"), {}}; }

Composition Compose40(const PanelRecord& r) {
  // The extension goes as typed and the data through RetiraBrancos.
  return {CommandFrame("40", r.Text("EdExtensao") + RetiraBrancos(r.Text("EdDados"))), {}};
}

Composition Compose47(const PanelRecord& r) { return {ListText(r, "47", "EdDescricao47"), {}}; }

}  // namespace

std::vector<PanelDef> ProgrammingPanels() {
  // As with the cheque panels, BuildPanels sorts these by number.
  return {Panel30(), Panel31(), Panel33(), Panel34(), Panel35(), Panel36(), Panel38(), Panel39(), Panel40(), Panel47()};
}

std::vector<CommandRule> ProgrammingRules() {
  // Each number maps to its compose function, and RuleOf finds it at the same index.
  return {{30, Compose30}, {31, Compose31}, {33, Compose33}, {34, Compose34}, {35, Compose35},
          {36, Compose36}, {38, Compose38}, {39, Compose39}, {40, Compose40}, {47, Compose47}};
}

}  // namespace ecf
