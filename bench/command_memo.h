// The command as MemoComando shows it: every character as sent, each ESC
// drawn as a highlighted "ESC" mark so that the technician sees the whole
// frame (no font of the system need have a picture for the control code).
#pragma once
#include <QString>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace bench {

// The mark that stands for one ESC in the memo's text.
inline const QString kEscMark = QStringLiteral("ESC");

// Replaces the memo's text with the lines (cp1252), one per line.
void ShowCommandLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

}  // namespace bench
