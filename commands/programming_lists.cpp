#include "commands/programming_lists.h"

#include "protocol/formatters.h"

namespace ecf {
namespace {

void Append(PanelRecord& record, const std::string& list, const std::string& entry) {
  record.SetText(list, record.Text(list) + entry);
}

// The sign of command 47's type. The window keeps one radio checked; a
// record with none checked means the start choice, inclusion.
std::string TypeSign(const PanelRecord& record) {
  if (record.Checked("EdInclusao")) return "+";
  if (record.Checked("EdAlteracao")) return "=";
  if (record.Checked("EdExclusao")) return "-";
  return "+";
}

}  // namespace

std::string BtAplicar33Click(PanelRecord& record) {
  Append(record, "EdDescricao33",
         CompletaBrancos(record.Text("EdCodigo33"), 3) + PreencheZeros(record.Text("EdTaxa33"), 4));
  return "EdCodigo33";
}

std::string BtLimpar33Click(PanelRecord& record) {
  record.SetText("EdDescricao33", "");
  return "EdCodigo33";
}

std::string BtAplicar38Click(PanelRecord& record) {
  // The flag heads the list, so it is read only while the list is empty.
  if (record.Text("EdDescricao38").empty()) Append(record, "EdDescricao38", record.Flag("Sim38"));
  Append(record, "EdDescricao38", CompletaBrancos(record.Text("EdLegenda38"), 15));
  return "EdLegenda38";
}

std::string BtLimpar38Click(PanelRecord& record) {
  record.SetText("EdDescricao38", "");
  return "EdLegenda38";
}

std::string Button1Click(PanelRecord& record) {
  Append(record, "EdDescricao39", record.Text("CNF39") + CompletaBrancos(record.Text("EdLegenda39"), 15));
  return "CNF39";
}

std::string BtLimpar39Click(PanelRecord& record) {
  record.SetText("EdDescricao39", "");
  return "EdLegenda39";
}

std::string BtAplicar46Click(PanelRecord& record) {
  Append(record, "EdDescricao47",
         TypeSign(record) + CompletaBrancos(record.Text("EdLegenda47"), 15) +
             CompletaBrancos(record.Text("EdLegendaC47"), 15) + CompletaBrancos(record.Text("EdNovaLEgenda47"), 15));
  return "EdLegenda47";
}

std::string BtLImpar47Click(PanelRecord& record) {
  record.SetText("EdDescricao47", "");
  return "EdLegenda47";
}

}  // namespace ecf
