// Panels and command texts of the reading, status and drawer commands.
#include "commands/panel_def.h"

namespace ecf {

std::vector<PanelDef> ReadingPanels() { return {}; }
std::vector<CommandRule> ReadingRules() { return {}; }

}  // namespace ecf
