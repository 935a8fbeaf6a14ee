// The parameter panels of every command, built from the panel definitions
// and bound to one panel record. A panel's controls are made the first time
// it is shown or one of them is asked for, so the window paints without the
// hundreds of boxes a session mostly never opens; they take their place in
// the Tab order as if made with the window. What the user types and ticks goes into
// the record at once; what the program changes in the record (exit
// normalisers, list builders, presets) is shown by Refresh(). Leaving a box
// runs its exit normaliser; a failed date or time check shows its message
// and puts the focus back in the box with its text as typed.
#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/panel_def.h"
#include "commands/panel_record.h"

class QWidget;

namespace bench {

class ParameterPanels : public QObject {
  Q_OBJECT
 public:
  // Places every panel, hidden and still empty, inside `area`
  // (ECFParametros), each within `panelRect`. Message boxes open over `form`.
  ParameterPanels(QWidget* area, const QRect& panelRect, ecf::PanelRecord& record, QWidget* form);

  // The panel's own widget, built or not.
  QWidget* Panel(const std::string& panelName) const;
  const std::map<std::string, QWidget*>& Panels() const { return panels_; }
  // The named control, its panel built first when need be.
  QWidget* Control(const std::string& controlName);
  // Runs `onBuilt` with the named control once it exists (at once when it does).
  void WhenBuilt(const std::string& controlName, std::function<void(QWidget*)> onBuilt);
  // Builds every panel's controls: for what looks at the whole window.
  void BuildAll();

  void HideAll();
  void Show(const std::string& panelName);

  // Every built widget (or one) shows what the record holds; a panel built
  // later shows it when it is built.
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
  void BuildPanel(const std::string& panelName);
  QWidget* Build(const ecf::ControlDef& def, QWidget* panel);
  void Bind(const ecf::ControlDef& def, QWidget* widget);
  void Leave(const ecf::ControlDef& def, QWidget* box);
  void Press(const std::string& buttonName);

  ecf::PanelRecord& record_;
  QWidget* form_;
  QSize panelSize_;
  std::map<std::string, QWidget*> panels_;
  std::map<std::string, const ecf::PanelDef*> unbuilt_;  // panels whose controls are not made yet
  std::map<std::string, QWidget*> controls_;             // the controls made so far
  std::multimap<std::string, std::function<void(QWidget*)>> onBuilt_;
  std::map<QObject*, const ecf::ControlDef*> exits_;  // boxes with an exit normaliser
  bool refreshing_ = false;
  bool inExitFailure_ = false;  // while a failed check shows its message and takes the focus back
  QPointer<QWidget> failedBox_;
};

}  // namespace bench
