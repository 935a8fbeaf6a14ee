#include "platform/vcl/masked_edit.h"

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

}  // namespace vcl
