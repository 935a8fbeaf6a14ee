/*
 * Reads and writes a record's texts and checked states through name keys. Reads fall through the
 * chain of bases via Find, while writes always land on the record itself. Flatten merges the chain
 * into plain maps, base first, so that values set higher up overwrite those below. Equality
 * compares those merged views, so two records match whatever split of values between record and
 * base each one uses.
 */
#include "commands/panel_record.h"

namespace ecf {

// A name is hashed once (or not at all, given its key) for the record and
// every base under it.

const std::string& PanelRecord::Text(NameKey key) const {
  // A static empty string lets the method return a reference even when no record in the chain
  // holds the name.
  static const std::string empty;
  const std::string* text = Find(&PanelRecord::texts_, key);
  return text ? *text : empty;
}

bool PanelRecord::Checked(NameKey key) const {
  const bool* checked = Find(&PanelRecord::checks_, key);
  // A name absent from the whole chain reads as unchecked, the same as one stored as false.
  return checked && *checked;
}

// Writes go only to this record, since the base is const behind its pointer; a later read finds
// this value first and so shadows the base's.
void PanelRecord::SetText(NameKey key, std::string value) { texts_.Set(key.name, key.hash) = std::move(value); }

void PanelRecord::SetChecked(NameKey key, bool value) { checks_.Set(key.name, key.hash) = value; }

bool PanelRecord::HasText(const std::string& name) const { return Find(&PanelRecord::texts_, KeyOf(name)) != nullptr; }

bool PanelRecord::HasToggle(const std::string& name) const {
  return Find(&PanelRecord::checks_, KeyOf(name)) != nullptr;
}

void PanelRecord::Flatten(std::map<std::string, std::string>& texts, std::map<std::string, bool>& toggles) const {
  // Recursing before copying this record's own entries lets them overwrite the base's; e.g. base
  // "EdBanco"="000" under record "EdBanco"="237" flattens to "237".
  if (base_) base_->Flatten(texts, toggles);
  for (const auto& entry : texts_.Entries()) texts[entry.name] = entry.value;
  for (const auto& entry : checks_.Entries()) toggles[entry.name] = entry.value;
}

bool PanelRecord::operator==(const PanelRecord& other) const {
  std::map<std::string, std::string> texts, otherTexts;
  std::map<std::string, bool> toggles, otherToggles;
  Flatten(texts, toggles);
  other.Flatten(otherTexts, otherToggles);
  return texts == otherTexts && toggles == otherToggles;
}

}  // namespace ecf
