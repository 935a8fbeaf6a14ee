// Panels and command texts of the programming commands.
#include "commands/panel_def.h"

namespace ecf {

std::vector<PanelDef> ProgrammingPanels() { return {}; }
std::vector<CommandRule> ProgrammingRules() { return {}; }

}  // namespace ecf
