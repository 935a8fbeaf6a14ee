// Hand-made layouts of the panels whose flow in tab order would not read
// well: lines that belong side by side, grids, list builders whose list
// wants the width.
#include <map>

#include "bench/panel_layout.h"

namespace bench {
namespace {

LayoutBlock Auto(std::vector<std::string> controls) { return {BlockKind::Auto, std::move(controls), {}}; }
LayoutBlock Row(std::vector<std::string> controls) { return {BlockKind::Row, std::move(controls), {}}; }
LayoutBlock Grid(std::vector<std::string> controls) { return {BlockKind::Grid, std::move(controls), {}}; }
LayoutBlock Stacked(std::vector<std::string> controls) { return {BlockKind::Stacked, std::move(controls), {}}; }
LayoutBlock Framed(const char* caption, std::vector<std::string> controls) {
  return {BlockKind::Framed, std::move(controls), caption};
}

const std::map<std::string, std::vector<LayoutColumn>>& Hints() {
  static const std::map<std::string, std::vector<LayoutColumn>> hints = {
      {"Panel01",
       {{Auto({"EdCodigo", "EdUnitario", "EdDescricao", "EdTributacao"})},
        {Auto({"EdQtde", "EdTotal", "EdTamcod", "EdDescricao2"})}}},
      {"Panel09",
       {{Auto({"AT9_00", "AT9_01", "AT9_02", "CBIndic09", "EdDescricao09"})},
        {Row({"BtAplicar09", "BtLimpar09"}), Auto({"EdIndicador09"})}}},
      {"Panel10",
       {{Auto({"EdCodigo10", "EdValor10"}), Row({"BtAplica10", "BtLimpar10"})},
        {Auto({"EdTexto10", "EdTexto10_1", "EdFinaliza10"})}}},
      // Lines 1-4 left, 5-8 right, each attribute in front of its line.
      {"Panel12",
       {{Auto({"CB_12", "Sim2_12", "Nao2_12"})},
        {Auto({"EdAtr1", "Edmsg1", "EdAtr2", "EdMsg2", "EdAtr3", "EdMsg3", "EdAtr4", "EdMsg4"})},
        {Auto({"EdAtr5", "EdMsg5", "Edatr6", "EdMsg6", "EdAtr7", "EdMsg7", "EdAtr8", "EdMsg8"})}}},
      {"Panel24",
       {{Auto({"Ano1", "Ano2", "Ano3", "Ano4", "EdBanco", "EdValor24", "EdData24"})},
        {Auto({"EdTexto1", "Edtexto2", "EdVerso1", "EdVerso2", "EdVerso3"})}}},
      // The five header lines one under the other.
      {"Panel31",
       {{Auto({"EdJornal", "EdSaltos", "Sim31", "Nao31"})},
        {Auto({"Atr31_1", "Cliche1", "Atr31_2", "Cliche2", "Atr31_3", "Cliche3", "Atr31_4", "Cliche4", "Atr31_5",
               "Cliche5"})}}},
      {"Panel33", {{Auto({"EdCodigo33", "EdTaxa33"}), Row({"BtAplicar33", "BtLimpar33"})}, {Auto({"EdDescricao33"})}}},
      {"Panel38",
       {{Auto({"Sim38", "Nao38", "EdLegenda38"}), Row({"BtAplicar38", "BtLimpar38"})}, {Auto({"EdDescricao38"})}}},
      {"Panel39", {{Auto({"CNF39", "EdLegenda39"}), Row({"Button1", "BtLimpar39"})}, {Auto({"EdDescricao39"})}}},
      {"Panel47",
       {{Auto({"EdInclusao", "EdAlteracao", "EdExclusao", "EdLegenda47", "EdLegendaC47", "EdNovaLEgenda47"})},
        {Row({"BtAplicar46", "BtLImpar47"}), Auto({"EdDescricao47"})}}},
      // The five printed lines as a grid; the bank and the date columns beside it.
      {"Panel45",
       {{Grid({"EdLFval", "EdColVal", "MLFVAL", "EdLFE1", "EdColE1", "MLFE1", "EdLFE2", "EdcolE2", "MLFE2", "EdLFFav",
               "EdColFav", "MLFFav", "EdLFMuni", "EdColMuni", "MLFMuni"})},
        {Auto({"EdBanco45"}), Grid({"EdColDia", "EdColMEs", "EdColAno"})}}},
      // Sale parameters: the three questions, the three short boxes with
      // their labels above them, the four texts, the two tax questions.
      {"Panel30",
       {{Auto({"Sim30", "Nao30", "Sim30_2", "Nao30_2", "Sim30_1", "Nao30_1"})},
        {Stacked({"EdECF", "EdCifrao", "EdItens"})},
        {Auto({"edCNPJ31", "edie31", "edim31", "edcpf31"})},
        {Auto({"SIOF", "NIOF", "Siss", "Niss"})}}},
      {"Panel50",
       {{Auto({"Sim50", "Nao50", "Sim50_1", "Nao50_1", "Sim50_2", "Nao50_2"})},
        {Auto({"Sim50_3", "Nao5_3", "Sim50_4", "Nao50_4"})}}},
      // The cheque's fields of 24 and the CMC7 question: three narrow columns.
      {"Panel51",
       {{Auto({"EdDig1Ano51", "EdDig2Ano51", "EdDig3Ano51", "EdDig4Ano51", "EdBanco51", "EdValor51", "EdData51"})},
        {Stacked({"EdIA51", "EdIA251"}), Auto({"S51_cmc7", "N51_cmc7"})},
        {Stacked({"EdVersoA51", "EdVersoD51", "EdFrente51"})}}},
      // The reading type beside the range of the capture.
      {"PanelTavo", {{Auto({"Tavo1", "Tavo2", "Tavo3"})}, {Framed(" Seleção ", {"EdTavoIni", "EdTavoFim"})}}},
  };
  return hints;
}

}  // namespace

const std::vector<LayoutColumn>* LayoutHint(const std::string& panelName) {
  const auto it = Hints().find(panelName);
  return it == Hints().end() ? nullptr : &it->second;
}

}  // namespace bench
