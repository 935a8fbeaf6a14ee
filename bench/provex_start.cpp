#include "bench/provex_start.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/vcl/app_icon.h"
#include "platform/vcl/translations.h"

namespace bench {
namespace {

// Waits for the window's first paint, then gives the icon on the next pass
// of the event loop (the paint is on the screen by then) and goes. The paint
// is watched as the window system's expose of the window, which paints it
// there and then: the top-level widget itself gets no paint event when its
// children cover it whole, as the bench's regions do.
class IconAfterPaint : public QObject {
 public:
  explicit IconAfterPaint(QWidget& window) : QObject(&window), window_(window) {
    if (window.windowHandle())
      window.windowHandle()->installEventFilter(this);
    else
      window.installEventFilter(this);  // its window exists once it is shown
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QWindow* handle = window_.windowHandle();
    if (watched == &window_ && event->type() == QEvent::Show && handle) {
      window_.removeEventFilter(this);
      handle->installEventFilter(this);
    } else if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
      handle->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        vcl::UseApplicationIcon();
        deleteLater();
      });
    }
    return false;
  }

 private:
  QWidget& window_;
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
