// The window icon comes out of the programs' own resources: every size of
// the drawing is there and none is an empty picture; provex gives it once
// its window is painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "bench/provex_start.h"
#include "platform/vcl/app_icon.h"

TEST(AppIcon, EveryWindowGetsTheReceiptPrinterInAllSizes) {
  const QIcon before = QApplication::windowIcon();
  vcl::UseApplicationIcon();
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  QList<int> sizes;
  for (const QSize& size : icon.availableSizes()) sizes.append(size.width());
  EXPECT_EQ(sizes, (QList<int>{16, 32, 48, 64, 128, 256}));
  for (int size : sizes) {
    const QPixmap pixmap = icon.pixmap(size, size);
    EXPECT_EQ(pixmap.size(), QSize(size, size)) << size;
    // Transparent corners, drawn middle: a picture, not a blank.
    const QImage image = pixmap.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
    EXPECT_GT(qAlpha(image.pixel(size / 2, size * 3 / 4)), 0) << size;
  }
  // Between two sizes the larger one is scaled down; beyond the largest,
  // the largest as it is.
  EXPECT_EQ(icon.pixmap(24, 24).size(), QSize(24, 24));
  EXPECT_EQ(icon.actualSize(QSize(24, 24)), QSize(24, 24));
  EXPECT_EQ(icon.pixmap(512, 512).size(), QSize(256, 256));
  EXPECT_EQ(icon.pixmap(8, 8).size(), QSize(8, 8));
  QApplication::setWindowIcon(before);
}

// provex gives its icon after the window's first paint, also when the
// window's own widget gets no paint event because its children cover it.
TEST(AppIcon, ComesAfterTheFirstPaintOfACoveredWindow) {
  const QIcon before = QApplication::windowIcon();
  QApplication::setWindowIcon(QIcon());
  QWidget window;
  window.resize(200, 100);
  auto* cover = new QWidget(&window);
  cover->setAutoFillBackground(true);
  cover->setGeometry(window.rect());
  bench::UseIconAfterFirstPaint(window);
  window.show();
  EXPECT_TRUE(QApplication::windowIcon().isNull()) << "not before the window is painted";
  EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }, 5000));
  QApplication::setWindowIcon(before);
}
