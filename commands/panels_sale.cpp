// Panels and command texts of the sale and receipt commands (01-12, 17, 19).
#include "commands/panel_def.h"

namespace ecf {

std::vector<PanelDef> SalePanels() { return {}; }
std::vector<CommandRule> SaleRules() { return {}; }

}  // namespace ecf
