// The values of the bench's panels, keyed by control name: one text per box,
// one checked state per radio and check box. Control names are unique across
// all panels, so one record holds the whole parameter area.
//
// A record may stand over a shared, unchanging base (the panels' start
// state): it holds only the values set on it and reads the rest from the
// base, so that a fresh record for one composition copies nothing of the
// hundreds of values it leaves alone.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "commands/named_values.h"

namespace ecf {

class PanelRecord {
 public:
  PanelRecord() = default;
  // A record holding every value of `base` until it is set on the record.
  explicit PanelRecord(std::shared_ptr<const PanelRecord> base) : base_(std::move(base)) {}

  // Text of a box; "" for a name that holds none.
  const std::string& Text(std::string_view name) const { return Text(KeyOf(name)); }
  const std::string& Text(NameKey key) const;
  bool Checked(std::string_view name) const { return Checked(KeyOf(name)); }
  bool Checked(NameKey key) const;
  // "S" when the radio or check box is checked, else "N".
  std::string Flag(std::string_view name) const { return Checked(name) ? "S" : "N"; }
  std::string Flag(NameKey key) const { return Checked(key) ? "S" : "N"; }

  void SetText(std::string_view name, std::string value) { SetText(KeyOf(name), std::move(value)); }
  void SetText(NameKey key, std::string value);
  // Sets one state, without touching the rest of a radio group (see CheckRadio).
  void SetChecked(std::string_view name, bool value) { SetChecked(KeyOf(name), value); }
  void SetChecked(NameKey key, bool value);

  bool HasText(const std::string& name) const;
  bool HasToggle(const std::string& name) const;

  // The same texts and states, wherever each is held.
  bool operator==(const PanelRecord& other) const;

 private:
  void Flatten(std::map<std::string, std::string>& texts, std::map<std::string, bool>& toggles) const;
  // The value of `key` in `values` of this record or, when it holds none,
  // of the bases under it; null when none holds one.
  template <typename T>
  const T* Find(NamedValues<T> PanelRecord::*values, NameKey key) const {
    for (const PanelRecord* record = this; record; record = record->base_.get())
      if (const T* value = (record->*values).Find(key.name, key.hash)) return value;
    return nullptr;
  }

  std::shared_ptr<const PanelRecord> base_;
  NamedValues<std::string> texts_;
  NamedValues<bool> checks_;
};

}  // namespace ecf
