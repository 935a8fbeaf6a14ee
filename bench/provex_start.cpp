#include "bench/provex_start.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include "platform/vcl/app_icon.h"
#include "platform/vcl/translations.h"

namespace bench {
namespace {

// Waits for the window's first paint, then gives the icon on the next pass
// of the event loop (the paint is on the screen by then) and goes.
class IconAfterPaint : public QObject {
 public:
  explicit IconAfterPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        vcl::UseApplicationIcon();
        deleteLater();
      });
    }
    return false;
  }
};

}  // namespace

void SetUpProvexApplication() {
  QGuiApplication::setDesktopFileName(QStringLiteral("org.talonex.provex"));
  vcl::LoadQtPortuguese();  // Qt's own texts (context menus) in Portuguese
  QApplication::setApplicationName(QStringLiteral("Talonex"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void UseIconAfterFirstPaint(QWidget& window) { new IconAfterPaint(window); }

}  // namespace bench
