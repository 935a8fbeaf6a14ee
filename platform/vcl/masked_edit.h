// The VCL's masked edit box on a Qt line edit: masks written as the VCL
// writes them (edit_mask.h), the box's text read as the VCL reads it, the
// mask changeable at run time. Without a mask it is a plain edit box.
//
// With a mask, the cursor never waits where typing would be lost: entering
// the box (by Tab or by a click) puts it at the end of what was typed, a
// click within the typed text puts it there, and a box holding a whole
// value is entered (or clicked past its end) with it selected, so that
// typing replaces it. A typed
// character the box cannot take is refused audibly (KeyRefused), never
// dropped in silence.
#pragma once
#include <QLineEdit>
#include <QString>

#include "platform/vcl/edit_mask.h"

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
  const vcl::EditMask& Mask() const { return mask_; }

  // The box's text as the VCL reads it: with a mask, its literals kept or
  // dropped by the mask and every empty position read as a space, except
  // those at the open end when the literals are dropped.
  QString Text() const;
  // Sets the box's text (a text of the form Text() gives).
  void SetText(const QString& text);

 signals:
  // A typed character changed nothing (no room left, or not a character
  // the position takes); the box has beeped.
  void KeyRefused(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::string Display() const { return displayText().toStdString(); }
  // Selects a whole value, else puts the cursor at the entry position.
  void Enter();

  vcl::EditMask mask_;
  bool enteringByClick_ = false;  // the focus came with a press not yet handled
};

}  // namespace vcl
