// The two list builders of the sale panels: the indicator list of command 09
// and the payment list of command 10. Each button handler changes the record
// and returns the control that gets the focus ("" leaves it on the button).
#pragma once
#include <string>
#include <vector>

#include "commands/panel_def.h"
#include "commands/sale_choices.h"

namespace ecf {

// The attribute buttons of command 09 (AT9_00, AT9_01, AT9_02).
const std::vector<Choice>& IndicatorAttributes();
// The 37 indicator texts of CBIndic09; item i is indicator i.
const std::vector<std::string>& IndicatorItems();

std::string BtAplicar09Click(PanelRecord& record);  // appends one indicator entry to EdIndicador09
std::string BtLimpar09Click(PanelRecord& record);   // empties EdIndicador09, focus CBIndic09
std::string BtAplica10Click(PanelRecord& record);   // appends one payment entry to EdFinaliza10
std::string BtLimpar10Click(PanelRecord& record);   // empties EdFinaliza10, focus EdCodigo10

}  // namespace ecf
