#include "platform/vcl/app_icon.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <vector>

// The resource lives in a static library: without this call the linker
// would leave it out of the program. The macro must stand outside a namespace.
static void InitIconResource() { Q_INIT_RESOURCE(app_icon); }

namespace vcl {
namespace {

// An icon whose sizes are decoded from their files only when one is asked
// for. Qt's own icon decodes every file as it is added, some 11 million
// instructions for the six sizes, which a program on the offscreen platform
// (a capture from the command line) never shows.
class FileIconEngine : public QIconEngine {
 public:
  void Add(const QString& file, const QSize& size) { sizes_.push_back({file, size, QPixmap()}); }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const Size* best = Best(size);
    return best ? best->size.scaled(size.boundedTo(best->size), Qt::KeepAspectRatio) : QSize();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    Size* best = Best(size);
    if (!best) return QPixmap();
    if (best->pixmap.isNull()) best->pixmap = QPixmap(best->file);
    if (best->pixmap.width() <= size.width() && best->pixmap.height() <= size.height()) return best->pixmap;
    return best->pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPixmap picture = pixmap(rect.size(), mode, state);
    const QSize drawn = picture.size().scaled(rect.size(), Qt::KeepAspectRatio);
    painter->drawPixmap(QRect(rect.topLeft(), drawn), picture);
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> out;
    for (const Size& s : sizes_) out.append(s.size);
    return out;
  }

  QIconEngine* clone() const override { return new FileIconEngine(*this); }
  QString key() const override { return QStringLiteral("talonex.file"); }

 private:
  struct Size {
    QString file;
    QSize size;
    QPixmap pixmap;  // decoded when first asked for
  };

  // The smallest size that covers the one asked for, else the largest.
  Size* Best(const QSize& wanted) {
    Size* best = nullptr;
    for (Size& s : sizes_) {
      const bool covers = s.size.width() >= wanted.width() && s.size.height() >= wanted.height();
      const bool bestCovers = best && best->size.width() >= wanted.width() && best->size.height() >= wanted.height();
      if (!best || (covers && (!bestCovers || s.size.width() < best->size.width())) ||
          (!covers && !bestCovers && s.size.width() > best->size.width()))
        best = &s;
    }
    return best;
  }

  std::vector<Size> sizes_;
};

}  // namespace

void UseApplicationIcon() {
  InitIconResource();
  auto* engine = new FileIconEngine;
  for (int size : {16, 32, 48, 64, 128, 256})
    engine->Add(QStringLiteral(":/talonex/talonex-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(QIcon(engine));  // the icon owns its engine
}

}  // namespace vcl
