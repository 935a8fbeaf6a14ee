/*
 * Installs Qt's own Brazilian Portuguese catalogues on the running application, each translator
 * parented to the application.
 */
#include "platform/vcl/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vcl {

bool LoadQtPortuguese() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
  bool base = false;
  for (const char* catalogue : {"qtbase", "qtserialport"}) {
    // A translator that fails to load or install is deleted at once; only qtbase decides the
    // result, so a missing serial-port catalogue goes unreported.
    auto* translator = new QTranslator(app);
    if (translator->load(brazil, QString::fromLatin1(catalogue), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator)) {
      base = base || QLatin1String(catalogue) == QLatin1String("qtbase");
    } else {
      delete translator;
    }
  }
  return base;
}

}  // namespace vcl
