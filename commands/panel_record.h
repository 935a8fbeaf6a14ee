// The values of the bench's panels, keyed by control name: one text per box,
// one checked state per radio and check box. Control names are unique across
// all panels, so one record holds the whole parameter area.
#pragma once
#include <map>
#include <string>

namespace ecf {

class PanelRecord {
 public:
  // Text of a box; "" for a name that holds none.
  const std::string& Text(const std::string& name) const;
  bool Checked(const std::string& name) const;
  // "S" when the radio or check box is checked, else "N".
  std::string Flag(const std::string& name) const { return Checked(name) ? "S" : "N"; }

  void SetText(const std::string& name, std::string value) { texts_[name] = std::move(value); }
  // Sets one state, without touching the rest of a radio group (see CheckRadio).
  void SetChecked(const std::string& name, bool value) { checks_[name] = value; }

  bool HasText(const std::string& name) const { return texts_.count(name) != 0; }
  bool HasToggle(const std::string& name) const { return checks_.count(name) != 0; }

  const std::map<std::string, std::string>& Texts() const { return texts_; }
  const std::map<std::string, bool>& Toggles() const { return checks_; }

  bool operator==(const PanelRecord& other) const { return texts_ == other.texts_ && checks_ == other.checks_; }

 private:
  std::map<std::string, std::string> texts_;
  std::map<std::string, bool> checks_;
};

}  // namespace ecf
