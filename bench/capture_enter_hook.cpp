/*
 * Filters events on the widget it is parented to, calls the handler on each of that widget's
 * FocusIn events, and lets every event through.
 */
#include "bench/capture_enter_hook.h"

#include <QEvent>
#include <QWidget>

namespace bench {

EnterHook::EnterHook(QWidget* watched, std::function<void()> onEnter) : QObject(watched), onEnter_(std::move(onEnter)) {
  watched->installEventFilter(this);
}

bool EnterHook::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched == parent() && onEnter_) onEnter_();
  return QObject::eventFilter(watched, event);
}

}  // namespace bench
