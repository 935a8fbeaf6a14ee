#include "platform/vcl/masked_edit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace vcl {

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent) {}

MaskedEdit::MaskedEdit(const QString& editMask, QWidget* parent) : QLineEdit(parent) { SetEditMask(editMask); }

void MaskedEdit::SetEditMask(const QString& written) {
  const QString kept = Text();
  mask_ = ecf::EditMask::Parse(written.toStdString());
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

void MaskedEdit::SetAcceptedCharacters(const QString& characters) { accepted_ = characters; }

void MaskedEdit::RefuseKey(const QString& typed) {
  QApplication::beep();
  emit KeyRefused(typed);
}

bool MaskedEdit::PasteFrom(QClipboard::Mode mode) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return PasteText(clipboard ? clipboard->text(mode) : QString());
}

bool MaskedEdit::PasteText(const QString& pasted) {
  if (isReadOnly()) return false;
  if (!mask_.IsEmpty()) {
    if (const auto shown = mask_.DisplayFromPaste(pasted.toStdString())) {
      setText(QString::fromStdString(*shown));
      setCursorPosition(displayText().size());
      return true;
    }
  } else {
    const int room = maxLength() - static_cast<int>(text().size() - selectedText().size());
    if (const auto taken = ecf::PlainPaste(pasted.toStdString(), accepted_.toStdString(), room)) {
      insert(QString::fromStdString(*taken));
      return true;
    }
  }
  QApplication::beep();
  emit PasteRefused(pasted);
  return false;
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
    PasteFrom(QClipboard::Clipboard);
    event->accept();
    return;
  }
  const QString typed = event->text();
  const bool typing = !isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint() &&
                      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!typing) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (mask_.IsEmpty()) {
    // A box without a mask: only the characters it takes, and only while
    // there is room for them.
    if (!accepted_.isEmpty() && !accepted_.contains(typed.at(0))) {
      RefuseKey(typed);
      return;
    }
    const QString before = text();
    const bool replacing = hasSelectedText();
    QLineEdit::keyPressEvent(event);
    if (!replacing && text() == before) RefuseKey(typed);
    return;
  }
  // A cursor past the last position would lose the character: it goes to
  // the entry position first, where there is room.
  if (!hasSelectedText() && !mask_.HasInputFrom(cursorPosition()) && !mask_.IsWhole(Display()))
    setCursorPosition(mask_.EntryPosition(Display()));
  // A character no position takes changes nothing, the selection included
  // (Qt would clear the selected value before finding that out).
  const ushort code = typed.at(0).unicode();
  if (code > 0xFF || !mask_.TakesKey(static_cast<char>(code), cursorPosition(), selectionStart(),
                                     static_cast<int>(selectedText().size()))) {
    RefuseKey(typed);
    return;
  }
  const QString before = displayText();
  const int cursorBefore = cursorPosition();
  QLineEdit::keyPressEvent(event);
  if (displayText() == before && cursorPosition() == cursorBefore) RefuseKey(typed);
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection (X11): as any other paste.
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard && clipboard->supportsSelection()) {
    PasteFrom(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (!menu) return;
  // The menu's "Colar" pastes as the keys do: the one action of the menu
  // that says QLineEdit's "&Paste", in whatever language it is.
  const QString pasteText = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->text().section(QLatin1Char('\t'), 0, 0) != pasteText) continue;
    disconnect(action, nullptr, this, nullptr);
    connect(action, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void MaskedEdit::dropEvent(QDropEvent* event) {
  // Text moved within the box adds nothing; text from elsewhere is a paste.
  if (isReadOnly() || event->source() == this || !event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  if (mask_.IsEmpty()) {
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
  }
  if (PasteText(event->mimeData()->text())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
  } else {
    event->ignore();
  }
}

}  // namespace vcl
