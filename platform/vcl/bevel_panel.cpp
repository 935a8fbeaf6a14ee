#include "platform/vcl/bevel_panel.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace vcl {
namespace {

// The classic 3-D colours: light on the lit edges, shadow on the others.
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);
const QColor kBorder(64, 64, 64);

// A one-pixel line as a filled rectangle: the same pixels as a cosmetic
// pen's line, at a fraction of the painter's cost (a window paints hundreds).
void HorizontalLine(QPainter& p, int left, int right, int y, const QColor& color) {
  p.fillRect(QRect(left, y, right - left + 1, 1), color);
}
void VerticalLine(QPainter& p, int x, int top, int bottom, const QColor& color) {
  p.fillRect(QRect(x, top, 1, bottom - top + 1), color);
}

// One frame of one pixel around r: top and left in one colour, bottom and
// right in the other (drawn last, so they take the corners they share).
void Frame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  HorizontalLine(p, r.left(), r.right(), r.top(), topLeft);
  VerticalLine(p, r.left(), r.top(), r.bottom(), topLeft);
  HorizontalLine(p, r.left(), r.right(), r.bottom(), bottomRight);
  VerticalLine(p, r.right(), r.top(), r.bottom(), bottomRight);
}

// One bevel of one pixel around r; r shrinks by that pixel.
void Frame3D(QPainter& p, QRect& r, Bevel bevel) {
  if (bevel == Bevel::None) return;
  Frame(p, r, bevel == Bevel::Raised ? kHighlight : kShadow, bevel == Bevel::Raised ? kShadow : kHighlight);
  r.adjust(1, 1, -1, -1);
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
}

void BevelPanel::SetBevels(Bevel inner, Bevel outer) {
  inner_ = inner;
  outer_ = outer;
  update();
}

void BevelPanel::SetKeyboardSelectable(bool on) {
  keyboard_ = on;
  setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
  update();
}

void BevelPanel::SetBorderSingle(bool single) {
  borderSingle_ = single;
  update();
}

void BevelPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void BevelPanel::SetCaptionColor(const QColor& color) {
  captionColor_ = color;
  update();
}

void BevelPanel::SetColor(const QColor& color) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, color);
  setPalette(pal);
}

QRect BevelPanel::InnerRect() const {
  int edge = (borderSingle_ ? 1 : 0) + (outer_ != Bevel::None ? 1 : 0) + (inner_ != Bevel::None ? 1 : 0);
  return rect().adjusted(edge, edge, -edge, -edge);
}

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  if (borderSingle_) {
    Frame(p, r, kBorder, kBorder);
    r.adjust(1, 1, -1, -1);
  }
  Frame3D(p, r, outer_);
  Frame3D(p, r, inner_);
  if (keyboard_ && hasFocus()) {
    // The classic dotted focus frame, just inside the bevels.
    QPen dotted(Qt::black);
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(1, 1, -2, -2));
  }
  if (caption_.isEmpty()) return;
  p.setFont(font());
  p.setPen(isEnabled() ? captionColor_ : kShadow);
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

void BevelPanel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool selects = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
  if (!keyboard_ || !selects || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat()) return;
  QPointer<BevelPanel> self(this);
  emit Click();
  if (self) emit MouseUp(Qt::LeftButton);
}

void BevelPanel::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void BevelPanel::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void BevelPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  event->accept();
}

void BevelPanel::mouseReleaseEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  const QPoint at = event->position().toPoint();
  event->accept();
  QPointer<BevelPanel> self(this);
  if (button == Qt::LeftButton) {
    const bool click = leftPressed_ && rect().contains(at);
    leftPressed_ = false;
    if (click) emit Click();
  }
  if (!self) return;
  emit MouseUp(button);
  if (self && button == Qt::RightButton && popup_) popup_->popup(mapToGlobal(at));
}

}  // namespace vcl
