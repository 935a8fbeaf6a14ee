#include "commands/panel_record.h"

namespace ecf {

const std::string& PanelRecord::Text(const std::string& name) const {
  static const std::string empty;
  const auto it = texts_.find(name);
  return it == texts_.end() ? empty : it->second;
}

bool PanelRecord::Checked(const std::string& name) const {
  const auto it = checks_.find(name);
  return it != checks_.end() && it->second;
}

}  // namespace ecf
