#include "bench/parameter_panels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

#include "bench/look.h"
#include "bench/panel_layout.h"
#include "bench/text_boundary.h"
#include "commands/exits.h"
#include "commands/wire_safety.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"

namespace bench {
namespace {

constexpr int kBoxHeight = 20;
constexpr int kWideBox = 16;  // boxes for more characters than this take the column's spare width

int BoxWidth(const QWidget* box, int characters) {
  const int digit = QFontMetrics(box->font()).horizontalAdvance(QLatin1Char('0'));
  return std::max(20, characters * digit + 12);
}

// Leaving a box counts when the focus moves within the window, not when the
// window itself loses the focus or a menu opens over it.
bool IsLeaving(const QFocusEvent* event) {
  switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason: return false;
    default: return true;
  }
}

}  // namespace

ParameterPanels::ParameterPanels(QWidget* area, const QRect& panelRect, ecf::PanelRecord& record, QWidget* form)
    : QObject(area), record_(record), form_(form), panelSize_(panelRect.size()) {
  for (const ecf::PanelDef& def : ecf::AllPanels()) {
    auto* panel = new QWidget(area);
    panel->setObjectName(QString::fromStdString(def.name));
    panel->setGeometry(panelRect);
    panel->hide();
    panels_[def.name] = panel;
    unbuilt_[def.name] = &def;
  }
}

void ParameterPanels::BuildPanel(const std::string& panelName) {
  const auto it = unbuilt_.find(panelName);
  if (it == unbuilt_.end()) return;
  const ecf::PanelDef& def = *it->second;
  QWidget* panel = panels_.at(panelName);
  unbuilt_.erase(it);  // `panelName` may be the key it held: not used from here on
  std::map<std::string, QWidget*> widgets;
  std::map<std::string, QButtonGroup*> groups;
  std::vector<QWidget*> order;
  for (const ecf::ControlDef& c : def.controls) {
    QWidget* w = Build(c, panel);
    widgets[c.name] = w;
    controls_[c.name] = w;
    if (c.kind == ecf::ControlKind::Radio) {
      QButtonGroup*& group = groups[c.group];
      if (!group) group = new QButtonGroup(panel);
      group->addButton(static_cast<QRadioButton*>(w));
    }
    order.push_back(w);
  }
  LayOutPanel(panel, def, widgets, panelSize_);
  // New widgets join the end of the window's Tab order; the controls go
  // right after their panel instead, where they would be had the window
  // made them. The panel takes no focus, so it lends itself a Tab stop
  // for the moment of the move.
  if (!order.empty()) {
    const Qt::FocusPolicy policy = panel->focusPolicy();
    panel->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(panel, order.front());
    panel->setFocusPolicy(policy);
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  }
  for (const ecf::ControlDef& c : def.controls) {
    Refresh(c.name);
    Bind(c, widgets[c.name]);
  }
  for (const ecf::ControlDef& c : def.controls) {
    const auto [first, last] = onBuilt_.equal_range(c.name);
    for (auto hook = first; hook != last; ++hook) hook->second(widgets[c.name]);
    onBuilt_.erase(first, last);
  }
}

void ParameterPanels::BuildAll() {
  while (!unbuilt_.empty()) {
    const std::string next = unbuilt_.begin()->first;  // a copy: building erases the key
    BuildPanel(next);
  }
}

void ParameterPanels::WhenBuilt(const std::string& controlName, std::function<void(QWidget*)> onBuilt) {
  const auto built = controls_.find(controlName);
  if (built != controls_.end())
    onBuilt(built->second);
  else if (ecf::FindControl(controlName))
    onBuilt_.emplace(controlName, std::move(onBuilt));
}

QWidget* ParameterPanels::Build(const ecf::ControlDef& c, QWidget* panel) {
  const QString name = QString::fromStdString(c.name);
  QWidget* w = nullptr;
  switch (c.kind) {
    case ecf::ControlKind::Edit:
    case ecf::ControlKind::MaskEdit:
    case ecf::ControlKind::ReadOnlyEdit: {
      auto* box = new vcl::MaskedEdit(QString::fromStdString(c.mask), panel);
      if (c.kind == ecf::ControlKind::ReadOnlyEdit) box->setReadOnly(true);
      if (c.mask.empty() && c.maxLength > 0) box->setMaxLength(c.maxLength);
      // A number box takes its digits and marks only, typed or pasted.
      box->SetAcceptedCharacters(QString::fromLatin1(ecf::NumberCharacters(c.number)));
      // As wide as the most it takes: its mask, its limit, or what its
      // normaliser makes of it; a box without a limit takes the spare width.
      int characters = !c.mask.empty() ? box->Mask().Length() : c.maxLength > 0 ? c.maxLength : c.exitWidth;
      if (c.kind == ecf::ControlKind::ReadOnlyEdit) characters = std::max<int>(3, c.startText.size());
      box->setFixedHeight(kBoxHeight);
      if (characters > 0 && characters <= kWideBox) {
        box->setFixedWidth(BoxWidth(box, characters));
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      } else {
        box->setMinimumWidth(BoxWidth(box, kWideBox));
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      }
      w = box;
      break;
    }
    case ecf::ControlKind::Radio: w = new QRadioButton(FromCp1252(c.label), panel); break;
    case ecf::ControlKind::Check: w = new QCheckBox(FromCp1252(c.label), panel); break;
    case ecf::ControlKind::Combo: {
      auto* combo = new QComboBox(panel);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      for (const auto& item : c.items) combo->addItem(FromCp1252(item));
      combo->setMaxVisibleItems(12);
      combo->setFixedHeight(kBoxHeight);
      combo->setMinimumWidth(150);
      w = combo;
      break;
    }
    case ecf::ControlKind::Button: {
      auto* button = new QPushButton(FromCp1252(c.label), panel);
      button->setFixedSize(70, 22);
      w = button;
      break;
    }
  }
  w->setObjectName(name);
  // Read aloud by its label or caption, with its group as the longer word;
  // an unlabelled box (the text behind an attribute box) by its group or name.
  const QString label = FromCp1252(c.label), group = FromCp1252(c.group);
  const QString spoken = !label.trimmed().isEmpty() ? label : !group.trimmed().isEmpty() ? group : name;
  SetAccessibleText(w, spoken,
                    group.trimmed().isEmpty() || group == spoken ? QString() : group + QLatin1String(": ") + spoken);
  return w;
}

void ParameterPanels::Bind(const ecf::ControlDef& c, QWidget* w) {
  const std::string name = c.name;
  switch (c.kind) {
    case ecf::ControlKind::Edit:
    case ecf::ControlKind::MaskEdit:
    case ecf::ControlKind::ReadOnlyEdit: {
      auto* box = static_cast<vcl::MaskedEdit*>(w);
      connect(box, &QLineEdit::textChanged, this, [this, box, name] {
        if (!refreshing_) record_.SetText(name, ToCp1252(box->Text()));
      });
      if (c.exit != ecf::ExitRecipe::None) {
        exits_[box] = &c;
        box->installEventFilter(this);
      }
      break;
    }
    case ecf::ControlKind::Radio:
    case ecf::ControlKind::Check:
      connect(static_cast<QAbstractButton*>(w), &QAbstractButton::toggled, this, [this, name](bool on) {
        if (!refreshing_) record_.SetChecked(name, on);
      });
      break;
    case ecf::ControlKind::Combo: {
      auto* combo = static_cast<QComboBox*>(w);
      connect(combo, &QComboBox::editTextChanged, this, [this, name](const QString& text) {
        if (!refreshing_) record_.SetText(name, ToCp1252(text));
      });
      break;
    }
    case ecf::ControlKind::Button:
      if (c.press) connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this, name] { Press(name); });
      break;
  }
}

QWidget* ParameterPanels::Panel(const std::string& panelName) const {
  const auto it = panels_.find(panelName);
  return it == panels_.end() ? nullptr : it->second;
}

QWidget* ParameterPanels::Control(const std::string& controlName) {
  const ecf::PanelDef* panel = nullptr;
  if (ecf::FindControl(controlName, &panel) && panel) BuildPanel(panel->name);
  const auto it = controls_.find(controlName);
  return it == controls_.end() ? nullptr : it->second;
}

void ParameterPanels::HideAll() {
  for (auto& [name, panel] : panels_) panel->hide();
  failedBox_ = nullptr;
}

bool ParameterPanels::CorrectionPending() const { return failedBox_ && failedBox_->isVisible(); }

void ParameterPanels::Show(const std::string& panelName) {
  BuildPanel(panelName);
  if (QWidget* panel = Panel(panelName)) panel->show();
}

void ParameterPanels::Refresh() {
  for (auto& [name, w] : controls_) Refresh(name);
}

void ParameterPanels::Refresh(const std::string& controlName) {
  const ecf::ControlDef* c = ecf::FindControl(controlName);
  const auto built = controls_.find(controlName);
  if (!c || built == controls_.end()) return;  // an unbuilt control shows the record when it is built
  QWidget* w = built->second;
  const bool wasRefreshing = refreshing_;
  refreshing_ = true;
  switch (c->kind) {
    case ecf::ControlKind::Edit:
    case ecf::ControlKind::MaskEdit:
    case ecf::ControlKind::ReadOnlyEdit: {
      auto* box = static_cast<vcl::MaskedEdit*>(w);
      const QString text = FromCp1252(record_.Text(controlName));
      // The limit is for typing only: a text the program puts in (a list
      // that grew by its builder) is never cut.
      if (c->mask.empty() && c->maxLength > 0) box->setMaxLength(std::max<int>(c->maxLength, text.size()));
      if (box->Text() != text) {
        box->SetText(text);
        if (!box->hasFocus()) box->setCursorPosition(0);  // a long text shows its beginning
      }
      break;
    }
    case ecf::ControlKind::Radio:
    case ecf::ControlKind::Check: {
      auto* button = static_cast<QAbstractButton*>(w);
      const bool on = record_.Checked(controlName);
      if (button->isChecked() != on) {
        // A group may hold no checked radio at all (both of a yes/no pair clear).
        QButtonGroup* group = button->group();
        if (group) group->setExclusive(false);
        button->setChecked(on);
        if (group) group->setExclusive(true);
      }
      break;
    }
    case ecf::ControlKind::Combo: {
      auto* combo = static_cast<QComboBox*>(w);
      const QString text = FromCp1252(record_.Text(controlName));
      if (combo->currentText() != text) {
        combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
        combo->setEditText(text);
      }
      break;
    }
    case ecf::ControlKind::Button: break;
  }
  refreshing_ = wasRefreshing;
}

bool ParameterPanels::Focus(const std::string& controlName) {
  QWidget* w = Control(controlName);
  if (!w) return false;
  w->setFocus(Qt::OtherFocusReason);
  return true;
}

bool ParameterPanels::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !inExitFailure_) {
    const auto it = exits_.find(watched);
    if (it != exits_.end() && IsLeaving(static_cast<QFocusEvent*>(event)))
      Leave(*it->second, static_cast<QWidget*>(watched));
  }
  return QObject::eventFilter(watched, event);
}

void ParameterPanels::Leave(const ecf::ControlDef& c, QWidget* box) {
  const std::string typed = record_.Text(c.name);
  const ecf::ExitOutcome outcome = ecf::LeaveControl(c.name, record_);
  Refresh(c.name);
  if (outcome.ok) {
    if (failedBox_ == box) failedBox_ = nullptr;
    return;
  }
  // The message box hands the window back to itself, whose activation may
  // preset this very box; the user's text stays for them to correct.
  inExitFailure_ = true;
  vcl::ShowMessage(form_, FromCp1252(outcome.message));
  record_.SetText(c.name, typed);
  Refresh(c.name);
  if (box->isVisible()) {
    box->setFocus(Qt::OtherFocusReason);
    failedBox_ = box;
  }
  inExitFailure_ = false;
}

void ParameterPanels::Press(const std::string& buttonName) {
  const std::string focus = ecf::PressButton(buttonName, record_);
  Refresh();
  if (!focus.empty()) Focus(focus);
}

}  // namespace bench
