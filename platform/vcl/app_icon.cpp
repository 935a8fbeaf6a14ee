#include "platform/vcl/app_icon.h"

#include <QApplication>
#include <QIcon>
#include <QSize>
#include <QString>

// The resource lives in a static library: without this call the linker
// would leave it out of the program. The macro must stand outside a namespace.
static void InitIconResource() { Q_INIT_RESOURCE(app_icon); }

namespace vcl {

void UseApplicationIcon() {
  InitIconResource();
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/talonex/talonex-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
}

}  // namespace vcl
