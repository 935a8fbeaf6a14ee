/*
 * Draws a VCL-style group box by hand: an etched frame whose top line runs through the middle of
 * the caption's line, with the caption painted over it on the window colour. The minimum width
 * always leaves room for the caption.
 */
#include "platform/vcl/group_box.h"

#include <QPainter>
#include <algorithm>

namespace vcl {
namespace {

constexpr int kTitleLeft = 8;  // where the caption stands on the frame's top line

}  // namespace

GroupBox::GroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

QSize GroupBox::minimumSizeHint() const {
  QSize size = QGroupBox::minimumSizeHint();
  // kTitleLeft is added on both sides, so a caption 60 px wide asks for at least 76 px.
  size.setWidth(std::max(size.width(), kTitleLeft + fontMetrics().horizontalAdvance(title()) + kTitleLeft));
  return size;
}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  const int frameTop = fm.height() / 2;
  const QRect frame(0, frameTop, width() - 1, height() - frameTop - 1);
  // A grey rectangle and a white one offset by a pixel give the etched look.
  p.setPen(QColor(128, 128, 128));
  p.drawRect(frame.adjusted(0, 0, -1, -1));
  p.setPen(Qt::white);
  p.drawRect(frame.adjusted(1, 1, 0, 0));
  if (title().isEmpty()) return;
  const QRect titleRect(kTitleLeft, 0, fm.horizontalAdvance(title()), fm.height());
  // Filling the caption's rectangle hides the frame line behind the text.
  p.fillRect(titleRect, palette().window());
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, title());
}

}  // namespace vcl
