#include "platform/vcl/activation.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace vcl {
namespace {

struct MainForm {
  QPointer<QWidget> form;
  std::function<void()> onActivate;
  QPointer<QWindow> lastFocus;  // the window that had the focus before the current one
  QMetaObject::Connection watch;
  bool running = false;
  std::vector<QPointer<QWidget>> alongside;  // NoReturnFrom
};

MainForm& State() {
  static MainForm state;
  return state;
}

// A window whose hand-back of the focus counts as a return to the main
// window: one of ours, modeless (modal ones report themselves), and not a
// menu or a tooltip.
bool CountsAsProgramWindow(const QWindow* window) {
  if (!window) return false;
  for (const QPointer<QWidget>& w : State().alongside)
    if (w && w->windowHandle() == window) return false;
  if (window->modality() != Qt::NonModal) return false;
  const Qt::WindowType type = window->type();
  return type != Qt::Popup && type != Qt::ToolTip;
}

void OnFocusWindowChanged(QWindow* now) {
  MainForm& s = State();
  QWindow* before = s.lastFocus;
  s.lastFocus = now;
  if (!s.form || !now || now != s.form->windowHandle()) return;
  if (before == now || !CountsAsProgramWindow(before)) return;
  ReturnToMainForm();
}

}  // namespace

void SetMainForm(QWidget* form, std::function<void()> onActivate) {
  MainForm& s = State();
  QObject::disconnect(s.watch);
  s.form = form;
  s.onActivate = std::move(onActivate);
  s.lastFocus = QGuiApplication::focusWindow();
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    s.watch = QObject::connect(app, &QGuiApplication::focusWindowChanged, app, &OnFocusWindowChanged);
}

void NoReturnFrom(QWidget* window) { State().alongside.push_back(window); }

void ClearMainForm(QWidget* form) {
  MainForm& s = State();
  if (s.form != form && s.form) return;
  QObject::disconnect(s.watch);
  s.form = nullptr;
  s.onActivate = nullptr;
}

void ReturnToMainFormFrom(const QWidget* owner) {
  const MainForm& s = State();
  if (owner && s.form && owner->window() != s.form) return;
  ReturnToMainForm();
}

void ReturnToMainForm() {
  MainForm& s = State();
  if (!s.form || !s.onActivate || s.running) return;
  s.running = true;
  s.onActivate();
  s.running = false;
}

}  // namespace vcl
