#include "commands/panel_record.h"

namespace ecf {

namespace {

// A record over a base holds a handful of values: going through them
// costs less than hashing the name, which the base's lookup does anyway.
constexpr std::size_t kScannedAtMost = 8;

template <typename Map>
typename Map::const_iterator Find(const Map& map, const std::string& name) {
  if (map.size() > kScannedAtMost) return map.find(name);
  for (auto it = map.begin(); it != map.end(); ++it)
    if (it->first.size() == name.size() && it->first == name) return it;
  return map.end();
}

}  // namespace

const std::string& PanelRecord::Text(const std::string& name) const {
  static const std::string empty;
  if (!texts_.empty()) {
    const auto it = Find(texts_, name);
    if (it != texts_.end()) return it->second;
  }
  return base_ ? base_->Text(name) : empty;
}

bool PanelRecord::Checked(const std::string& name) const {
  if (!checks_.empty()) {
    const auto it = Find(checks_, name);
    if (it != checks_.end()) return it->second;
  }
  return base_ && base_->Checked(name);
}

void PanelRecord::SetText(const std::string& name, std::string value) {
  const auto it = texts_.find(name);
  if (it != texts_.end())
    it->second = std::move(value);
  else
    texts_.emplace(name, std::move(value));
}

void PanelRecord::SetChecked(const std::string& name, bool value) {
  const auto it = checks_.find(name);
  if (it != checks_.end())
    it->second = value;
  else
    checks_.emplace(name, value);
}

bool PanelRecord::HasText(const std::string& name) const {
  return texts_.count(name) != 0 || (base_ && base_->HasText(name));
}

bool PanelRecord::HasToggle(const std::string& name) const {
  return checks_.count(name) != 0 || (base_ && base_->HasToggle(name));
}

void PanelRecord::Flatten(std::map<std::string, std::string>& texts, std::map<std::string, bool>& toggles) const {
  if (base_) base_->Flatten(texts, toggles);
  for (const auto& [name, text] : texts_) texts[name] = text;
  for (const auto& [name, checked] : checks_) toggles[name] = checked;
}

bool PanelRecord::operator==(const PanelRecord& other) const {
  std::map<std::string, std::string> texts, otherTexts;
  std::map<std::string, bool> toggles, otherToggles;
  Flatten(texts, toggles);
  other.Flatten(otherTexts, otherToggles);
  return texts == otherTexts && toggles == otherToggles;
}

}  // namespace ecf
