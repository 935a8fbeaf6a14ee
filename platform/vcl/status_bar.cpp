/*
 * Paints a row of fixed-width sunken panels by hand. Widths and texts live in panels_, and
 * PanelRect derives each panel's place from the widths before it, so painting and partial repaints
 * share one geometry.
 */
#include "platform/vcl/status_bar.h"

#include <QPainter>
#include <algorithm>

namespace vcl {
namespace {

constexpr int kGap = 2;  // between two panels and at the bar's edges

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void StatusBar::SetPanelWidths(const std::vector<int>& widths) {
  panels_.clear();
  for (int w : widths) panels_.push_back(Panel{w, {}});
  update();
}

void StatusBar::SetTrailingRoom(int width) {
  trailing_ = std::max(0, width);
  update();
}

// Panels sit edge to edge from x 0, with kGap cut from the top and the right of each. For example,
// widths 100 and 50 in a bar 400 wide with trailing room 30 give the last panel left 100 and right
// 370, so its rectangle runs from (100,2) to (367,height-1); its own width is not used.
QRect StatusBar::PanelRect(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  int left = 0;
  for (int i = 0; i < index; ++i) left += panels_[i].width;
  const int right = index == PanelCount() - 1 ? width() - trailing_ : left + panels_[index].width;
  return QRect(QPoint(left, kGap), QPoint(right - kGap - 1, height() - 1));
}

void StatusBar::SetPanelText(int index, const QString& text) {
  // An unchanged text returns without a repaint; a changed one repaints only its own panel.
  if (index < 0 || index >= PanelCount() || panels_[index].text == text) return;
  panels_[index].text = text;
  update(PanelRect(index));
}

QString StatusBar::PanelText(int index) const {
  return index >= 0 && index < PanelCount() ? panels_[index].text : QString();
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect r = PanelRect(i);
    // Grey top and left edges over white bottom and right edges draw the sunken look.
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(palette().color(QPalette::WindowText));
    // A text too long for its panel keeps its start and its end (a file's name).
    const QRect text = r.adjusted(3, 1, -2, -1);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(panels_[i].text, Qt::ElideMiddle, text.width()));
  }
}

}  // namespace vcl
