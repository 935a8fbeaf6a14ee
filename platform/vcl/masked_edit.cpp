#include "platform/vcl/masked_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vcl {

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent) {}

MaskedEdit::MaskedEdit(const QString& editMask, QWidget* parent) : QLineEdit(parent) { SetEditMask(editMask); }

void MaskedEdit::SetEditMask(const QString& written) {
  const QString kept = Text();
  mask_ = vcl::EditMask::Parse(written.toStdString());
  setInputMask(QString::fromStdString(mask_.QtInputMask()));
  SetText(kept);
}

QString MaskedEdit::Text() const {
  if (mask_.IsEmpty()) return text();
  return QString::fromStdString(mask_.TextFromDisplay(displayText().toStdString()));
}

void MaskedEdit::SetText(const QString& text) {
  if (mask_.IsEmpty()) {
    setText(text);
    return;
  }
  setText(QString::fromStdString(mask_.DisplayFromText(text.toStdString())));
}

void MaskedEdit::Enter() {
  const std::string shown = Display();
  if (mask_.IsWhole(shown))
    selectAll();
  else
    setCursorPosition(mask_.EntryPosition(shown));
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  enteringByClick_ = false;
  if (mask_.IsEmpty() || isReadOnly()) return;
  switch (event->reason()) {
    case Qt::MouseFocusReason: enteringByClick_ = true; break;  // the press that follows places the cursor
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: Enter(); break;
    default: break;  // back from a menu or another window: the cursor stays
  }
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
  enteringByClick_ = false;
  QLineEdit::focusOutEvent(event);
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
  const bool entering = enteringByClick_;
  enteringByClick_ = false;
  QLineEdit::mousePressEvent(event);
  if (mask_.IsEmpty() || isReadOnly() || event->button() != Qt::LeftButton) return;
  const std::string shown = Display();
  const int wanted = cursorPosition();
  if (mask_.ClickSelectsAll(shown, wanted, entering)) {
    selectAll();
    return;
  }
  const int placed = mask_.ClickPosition(shown, wanted);
  if (placed != wanted) setCursorPosition(placed);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool typing = !mask_.IsEmpty() && !isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint() &&
                      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!typing) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // A cursor past the last position would lose the character: it goes to
  // the entry position first, where there is room.
  if (!hasSelectedText() && !mask_.HasInputFrom(cursorPosition()) && !mask_.IsWhole(Display()))
    setCursorPosition(mask_.EntryPosition(Display()));
  const QString before = displayText();
  const int cursorBefore = cursorPosition();
  QLineEdit::keyPressEvent(event);
  if (displayText() == before && cursorPosition() == cursorBefore) {
    QApplication::beep();
    emit KeyRefused(typed);
  }
}

}  // namespace vcl
