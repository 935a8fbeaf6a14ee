// Fonts and colours of the bench's windows.
#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace bench {

// The window font: "MS Sans Serif", 8 points, where the system has it; a
// close sans-serif of the same pixel height elsewhere.
QFont FormFont();
QFont FormFontBold();
// Monospaced text of the two memos of the response area.
QFont MemoFont();

// Names a control for screen readers: `name` is its caption or label (the
// "&" of a shortcut and a trailing ":" are left out), `description` its hint
// or a longer word on what it does (the name again when there is none).
void SetAccessibleText(QWidget* control, const QString& name, const QString& description = QString());

inline const QColor kNavy{0, 0, 128};
inline const QColor kBlue{0, 0, 255};
inline const QColor kMaroon{128, 0, 0};
inline const QColor kLime{0, 255, 0};
inline const QColor kYellow{255, 255, 0};
inline const QColor kButtonFace{212, 208, 200};

}  // namespace bench
