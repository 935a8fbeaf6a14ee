// The parameter panels of every command, built from the panel definitions
// and bound to one panel record: what the user types and ticks goes into
// the record at once; what the program changes in the record (exit
// normalisers, list builders, presets) is shown by Refresh(). Leaving a box
// runs its exit normaliser; a failed date or time check shows its message
// and puts the focus back in the box with its text as typed.
#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <map>
#include <string>

#include "commands/panel_def.h"
#include "commands/panel_record.h"

class QWidget;

namespace bench {

class ParameterPanels : public QObject {
  Q_OBJECT
 public:
  // Builds every panel hidden inside `area` (ECFParametros), each within
  // `panelRect`. Message boxes open over `form`.
  ParameterPanels(QWidget* area, const QRect& panelRect, ecf::PanelRecord& record, QWidget* form);

  QWidget* Panel(const std::string& panelName) const;
  const std::map<std::string, QWidget*>& Panels() const { return panels_; }
  QWidget* Control(const std::string& controlName) const;

  void HideAll();
  void Show(const std::string& panelName);

  // Every widget (or one) shows what the record holds.
  void Refresh();
  void Refresh(const std::string& controlName);

  // Gives the named control the focus; false when there is no such control.
  bool Focus(const std::string& controlName);

  // A box whose date or time check failed holds the focus for correction
  // (and is still shown): nothing should be sent until it is left with a
  // good value.
  bool CorrectionPending() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* Build(const ecf::ControlDef& def, QWidget* panel);
  void Bind(const ecf::ControlDef& def, QWidget* widget);
  void Leave(const ecf::ControlDef& def, QWidget* box);
  void Press(const std::string& buttonName);

  ecf::PanelRecord& record_;
  QWidget* form_;
  std::map<std::string, QWidget*> panels_;
  std::map<std::string, QWidget*> controls_;
  std::map<QObject*, const ecf::ControlDef*> exits_;  // boxes with an exit normaliser
  bool refreshing_ = false;
  bool inExitFailure_ = false;  // while a failed check shows its message and takes the focus back
  QPointer<QWidget> failedBox_;
};

}  // namespace bench
