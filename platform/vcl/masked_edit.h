// The VCL's masked edit box on a Qt line edit: masks written as the VCL
// writes them (edit_mask.h), the box's text read as the VCL reads it, the
// mask changeable at run time. Without a mask it is a plain edit box.
//
// With a mask, the cursor never waits where typing would be lost: entering
// the box (by Tab or by a click) puts it at the end of what was typed, a
// click within the typed text puts it there, and a box holding a whole
// value is entered (or clicked past its end) with it selected, so that
// typing replaces it. A typed character the box cannot take is refused
// audibly (KeyRefused) and changes nothing, a selection included; it is
// never dropped in silence.
//
// A paste (Ctrl+V, Shift+Insert, the context menu, the middle button, a
// drop) into a masked box is read as the value it plainly is and replaces
// the box's value (EditMask::DisplayFromPaste: "01/12/2026" in a DD/MM/YY
// box reads 01/12/26); into a box without a mask it is inserted as it is,
// when every character is one the box takes and it fits. Anything else is
// refused audibly (PasteRefused), the box unchanged.
#pragma once
#include <QClipboard>
#include <QLineEdit>
#include <QString>

#include "commands/edit_mask.h"

namespace vcl {

class MaskedEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit MaskedEdit(QWidget* parent = nullptr);
  explicit MaskedEdit(const QString& editMask, QWidget* parent = nullptr);

  // Sets the mask as written ("99/99/9999;1;_"); "" takes it away. The
  // box's text is kept across the change, laid out under the new mask.
  void SetEditMask(const QString& written);
  QString EditMask() const { return QString::fromStdString(mask_.Written()); }
  const ecf::EditMask& Mask() const { return mask_; }

  // The box's text as the VCL reads it: with a mask, its literals kept or
  // dropped by the mask and every empty position read as a space, except
  // those at the open end when the literals are dropped.
  QString Text() const;
  // Sets the box's text (a text of the form Text() gives).
  void SetText(const QString& text);

  // The characters a box without a mask takes, typed or pasted ("" takes
  // any): a number box takes its digits and marks only.
  void SetAcceptedCharacters(const QString& characters);
  QString AcceptedCharacters() const { return accepted_; }

  // Pastes `text` as the box reads a paste; false (and a beep) when it is
  // refused.
  bool PasteText(const QString& text);
  // Pastes the clipboard, or the selection the middle button pastes.
  bool PasteFrom(QClipboard::Mode mode = QClipboard::Clipboard);

 signals:
  // A typed character changed nothing (no room left, or not a character
  // the position takes); the box has beeped.
  void KeyRefused(const QString& text);
  // A pasted text was no value for the box; the box has beeped and is as it was.
  void PasteRefused(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::string Display() const { return displayText().toStdString(); }
  // Selects a whole value, else puts the cursor at the entry position.
  void Enter();
  void RefuseKey(const QString& typed);

  QString accepted_;

  ecf::EditMask mask_;
  bool enteringByClick_ = false;  // the focus came with a press not yet handled
};

}  // namespace vcl
