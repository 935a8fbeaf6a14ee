// The bench's capture panel (53): the reading type and the range boxes.
#include "commands/panel_def.h"

namespace ecf {
namespace {

std::string FirstCheckedType(const PanelRecord& r) {
  for (const char* name : {"Tavo1", "Tavo2", "Tavo3"})
    if (r.Checked(name)) return name;
  return "BtEnvia";
}

}  // namespace

PanelDef CapturePanel() {
  const std::string type = " Selecione o tipo de Leitura ";
  PanelDef p;
  p.number = 53;
  p.name = "PanelTavo";
  p.controls = {
      Radio("Tavo1", "Leitura X", type),
      Radio("Tavo2", "Leitura da Memória Fiscal por Redução", type, true),
      Radio("Tavo3", "Leitura da Memória Fiscal por Data", type),
      // No mask until first entered: the window sets it by the reading type.
      MaskEdit("EdTavoIni", "Inicial", "", 0),
      MaskEdit("EdTavoFim", "Final", "", 0),
  };
  p.focus = FirstCheckedType;
  return p;
}

}  // namespace ecf
