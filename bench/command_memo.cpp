#include "bench/command_memo.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>

#include "bench/text_boundary.h"

namespace bench {

// Inserts each line's text in plain format, replacing every ESC with kEscMark in the palette's
// Base and Text colours swapped, so the mark stands out as inverted.
void ShowCommandLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  memo->clear();
  QTextCursor cursor(memo->document());
  const QTextCharFormat plain = cursor.charFormat();
  QTextCharFormat mark = plain;
  mark.setForeground(memo->palette().color(QPalette::Active, QPalette::Base));
  mark.setBackground(memo->palette().color(QPalette::Active, QPalette::Text));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A new block goes only between lines, so the memo never ends with an empty line.
    if (i > 0) cursor.insertBlock();
    const QString text = FromCp1252(lines[i]);
    int from = 0;
    // For "A", ESC, "B": "A" goes in plain, then the mark, then from moves past the ESC and the
    // tail "B" is inserted after the loop.
    for (int at = text.indexOf(QChar(0x1B)); at >= 0; at = text.indexOf(QChar(0x1B), from)) {
      cursor.insertText(text.mid(from, at - from), plain);
      cursor.insertText(kEscMark, mark);
      from = at + 1;
    }
    cursor.insertText(text.mid(from), plain);
  }
  memo->moveCursor(QTextCursor::Start);  // the command's head in view
}

}  // namespace bench
