// List builders of the programming panels: "&Aplicar" appends one entry to a
// list box, "&Limpar" empties it. Each returns the control that gets the focus.
#pragma once
#include <string>

#include "commands/panel_record.h"

namespace ecf {

// Command 33: code to 3 with spaces, then the rate as 4 digits.
std::string BtAplicar33Click(PanelRecord& record);
std::string BtLimpar33Click(PanelRecord& record);
// Command 38: the "Zera a tabela" flag in front of the first legend only.
std::string BtAplicar38Click(PanelRecord& record);
std::string BtLimpar38Click(PanelRecord& record);
// Command 39: the linked-CNF character as typed, then the legend.
std::string Button1Click(PanelRecord& record);
std::string BtLimpar39Click(PanelRecord& record);
// Command 47: the sign of the " Tipo " radio, then three legends.
std::string BtAplicar46Click(PanelRecord& record);
std::string BtLImpar47Click(PanelRecord& record);

}  // namespace ecf
