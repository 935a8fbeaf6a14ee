/*
 * Paints the bench's pictures with QPainter at run time. Draw picks one of three glyph painters by
 * the Glyph value and paints it onto a transparent square pixmap. Greyed makes a faded copy of
 * that pixmap, and GlyphIcon sets the two as a QIcon's Normal and Disabled images. AboutPicture
 * paints a fixed 107 x 113 scene: a sky, a coupon with a zigzag top edge, and a printer with its
 * shadow. Two of the glyph painters scale a 19-unit grid to the size asked for, so the default
 * size of 19 gives one pixel per unit.
 */
#include "bench/artwork.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace bench {
namespace {

// Works in pixels of s rather than the 19-unit grid: a filled circle one pixel inside the square,
// with a bold question mark centred on it.
void DrawHelp(QPainter& p, int s) {
  p.setPen(QPen(QColor(0, 0, 128), 1));
  p.setBrush(QColor(40, 90, 200));
  p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
  QFont f("Liberation Serif");
  // The mark is 5 pixels shorter than the square, so at size 19 it is 14 pixels tall.
  f.setPixelSize(s - 5);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
}

// A small receipt printer with a coupon coming out of it.
void DrawAbout(QPainter& p, int s) {
  // One unit of the 19-unit grid; at size 32 it is about 1.68 pixels, so the coupon's 9-unit
  // square is about 15 pixels wide.
  const qreal u = s / 19.0;
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5 * u, 1 * u, 9 * u, 9 * u));
  p.setPen(QPen(QColor(0, 0, 128), 1));
  // The coupon's printed lines, at y = 3, 5 and 7 units.
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(6.5 * u, (3 + 2 * i) * u), QPointF(12.5 * u, (3 + 2 * i) * u));
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(120, 120, 130));
  // Drawn after the coupon, whose bottom edge is at 10 units, so the body from 9 units down covers
  // it and the coupon seems to come out of the printer.
  p.drawRoundedRect(QRectF(1 * u, 9 * u, 17 * u, 8 * u), 2 * u, 2 * u);
  p.setBrush(QColor(0, 200, 0));
  p.drawRect(QRectF(13 * u, 12 * u, 2.5 * u, 2 * u));
}

// A door with an arrow leaving through it.
void DrawExit(QPainter& p, int s) {
  const qreal u = s / 19.0;
  p.setPen(QPen(QColor(80, 40, 0), 1));
  p.setBrush(QColor(170, 110, 50));
  p.drawRect(QRectF(2 * u, 1 * u, 9 * u, 17 * u));
  p.setBrush(QColor(230, 200, 60));
  p.drawEllipse(QRectF(8.5 * u, 9 * u, 1.5 * u, 1.5 * u));
  // The shaft runs from 9 to 14 units between y 8 and 11, and the head widens to 5..14 with its
  // tip at (18, 9.5).
  QPainterPath arrow;
  arrow.moveTo(9 * u, 8 * u);
  arrow.lineTo(14 * u, 8 * u);
  arrow.lineTo(14 * u, 5 * u);
  arrow.lineTo(18 * u, 9.5 * u);
  arrow.lineTo(14 * u, 14 * u);
  arrow.lineTo(14 * u, 11 * u);
  arrow.lineTo(9 * u, 11 * u);
  arrow.closeSubpath();
  p.setPen(QPen(QColor(0, 100, 0), 1));
  p.setBrush(QColor(0, 180, 0));
  p.drawPath(arrow);
}

QPixmap Draw(Glyph glyph, int size) {
  QPixmap pix(size, size);
  // A new pixmap's pixels start undefined; the transparent fill leaves everything the glyph does
  // not cover see-through.
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  switch (glyph) {
    case Glyph::Help: DrawHelp(p, size); break;
    case Glyph::About: DrawAbout(p, size); break;
    case Glyph::Exit: DrawExit(p, size); break;
  }
  return pix;
}

QPixmap Greyed(const QPixmap& pix) {
  // ARGB32 gives every pixel its own alpha, which the loop reads and halves.
  QImage img = pix.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      // The grey is kept between 128 and 213: black gives 128 and white gives 128 + 85. An opaque
      // pixel's alpha of 255 becomes 127.
      const int g = 128 + qGray(c) / 3;
      img.setPixel(x, y, qRgba(g, g, g, qAlpha(c) / 2));
    }
  return QPixmap::fromImage(img);
}

}  // namespace

QIcon GlyphIcon(Glyph glyph, int size) {
  const QPixmap normal = Draw(glyph, size);
  QIcon icon;
  icon.addPixmap(normal, QIcon::Normal);
  // Both images come from one painting, so the disabled glyph always matches the normal one.
  icon.addPixmap(Greyed(normal), QIcon::Disabled);
  return icon;
}

QPixmap AboutPicture() {
  QPixmap pix(107, 113);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 113);
  sky.setColorAt(0, QColor(200, 220, 255));
  sky.setColorAt(1, QColor(90, 130, 210));
  // The gradient covers the whole pixmap, so the unfilled pixmap needs no clearing first.
  p.fillRect(pix.rect(), sky);

  // The coupon, printed, coming out of the printer.
  QPainterPath paper;
  paper.moveTo(30, 66);
  paper.lineTo(30, 10);
  // Eight teeth: for x = 30, 36, ..., 72 the edge rises to y 6 at x + 3 and falls back to 10 at x
  // + 6, ending at 78.
  for (int x = 30; x < 78; x += 6) {
    paper.lineTo(x + 3, 6);
    paper.lineTo(x + 6, 10);
  }
  paper.lineTo(78, 66);
  paper.closeSubpath();
  p.setPen(QPen(QColor(120, 120, 120), 1));
  p.setBrush(Qt::white);
  p.drawPath(paper);
  QFont f("Liberation Mono");
  f.setPixelSize(8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0, 0, 128));
  p.drawText(QRect(30, 13, 48, 10), Qt::AlignCenter, QStringLiteral("CUPOM"));
  p.setPen(QPen(QColor(60, 60, 60), 1, Qt::DotLine));
  // Six dotted rows, at y = 28 to 58 in steps of 6.
  for (int y = 28; y < 62; y += 6) p.drawLine(35, y, y % 12 ? 64 : 72, y);
  p.setPen(QPen(QColor(0, 0, 0), 1));
  // A solid stroke at the height of the last dotted row.
  p.drawLine(56, 58, 72, 58);

  // The printer.
  QLinearGradient body(0, 62, 0, 100);
  body.setColorAt(0, QColor(110, 110, 120));
  body.setColorAt(1, QColor(50, 50, 60));
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(body);
  // Its top, at 62, overlaps the coupon's foot at 66, and the dark slot at 64..68 is drawn over
  // the coupon.
  p.drawRoundedRect(QRectF(12, 62, 84, 38), 6, 6);
  p.setBrush(QColor(20, 20, 20));
  p.drawRect(QRectF(26, 64, 56, 4));
  p.setBrush(QColor(160, 230, 160));
  p.drawRect(QRectF(20, 76, 34, 12));
  p.setPen(QColor(0, 80, 0));
  f.setPixelSize(9);
  p.setFont(f);
  p.drawText(QRectF(20, 76, 34, 12), Qt::AlignCenter, QStringLiteral("0,00"));
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    // Three lights: only the first is green.
    p.setBrush(i == 0 ? QColor(0, 220, 0) : QColor(200, 200, 200));
    p.drawEllipse(QRectF(64 + i * 9, 79, 6, 6));
  }
  // Its shadow on the desk.
  p.setBrush(QColor(0, 0, 60, 70));
  // Semi-transparent and drawn last, just below the body, which ends at 100.
  p.drawEllipse(QRectF(10, 98, 90, 10));
  return pix;
}

}  // namespace bench
