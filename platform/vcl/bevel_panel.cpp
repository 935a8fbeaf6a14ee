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

// One bevel of one pixel around r; r shrinks by that pixel.
void Frame3D(QPainter& p, QRect& r, Bevel bevel) {
  if (bevel == Bevel::None) return;
  const QColor topLeft = bevel == Bevel::Raised ? kHighlight : kShadow;
  const QColor bottomRight = bevel == Bevel::Raised ? kShadow : kHighlight;
  p.setPen(topLeft);
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(bottomRight);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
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
    p.setPen(kBorder);
    p.drawRect(r.adjusted(0, 0, -1, -1));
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
