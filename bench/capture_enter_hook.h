// Runs a handler each time a widget receives the keyboard focus, before the
// widget itself handles it: the VCL's OnEnter, which the capture panel's
// range boxes use to take the mask of the chosen reading.
#pragma once
#include <QObject>
#include <functional>

class QWidget;

namespace bench {

class EnterHook : public QObject {
  Q_OBJECT
 public:
  // Lives as long as `watched`.
  EnterHook(QWidget* watched, std::function<void()> onEnter);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> onEnter_;
};

}  // namespace bench
