// The window icon comes out of the programs' own resources: every size of
// the drawing is there and none is an empty picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>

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
  QApplication::setWindowIcon(before);
}
