#include "bench/provex_start.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/vcl/app_icon.h"
#include "platform/vcl/translations.h"

namespace bench {

void SetUpProvexApplication() {
  QGuiApplication::setDesktopFileName(QStringLiteral("org.talonex.provex"));
  vcl::LoadQtPortuguese();  // Qt's own texts (context menus) in Portuguese
  vcl::UseApplicationIcon();
  QApplication::setApplicationName(QStringLiteral("Talonex"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

}  // namespace bench
