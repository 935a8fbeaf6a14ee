// Panels and command texts of the cheque and authentication commands.
#include "commands/panel_def.h"

namespace ecf {

std::vector<PanelDef> ChequePanels() { return {}; }
std::vector<CommandRule> ChequeRules() { return {}; }

}  // namespace ecf
