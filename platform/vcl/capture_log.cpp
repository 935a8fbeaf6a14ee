#include "platform/vcl/capture_log.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace vcl {
namespace {

// Dropping lines from the top costs a pass over the document: it is done a
// thousand lines at a time.
constexpr int kTrimSlack = 1000;

}  // namespace

QString DroppedLinesNote(long long dropped) {
  return QStringLiteral("[%1 linhas anteriores estão no arquivo]").arg(dropped);
}

CaptureLog::CaptureLog(QPlainTextEdit* memo, bool leadingEmptyLine)
    : QObject(memo), memo_(memo), leadingEmptyLine_(leadingEmptyLine), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(kFlushMs);
  connect(timer_, &QTimer::timeout, this, &CaptureLog::Flush);
  // A log keeps no undo history: it would hold every line once more.
  memo_->document()->setUndoRedoEnabled(false);
  sinceFlush_.start();
}

void CaptureLog::Clear() {
  passing_ = false;
  pending_.clear();
  timer_->stop();
  dropped_ = 0;
  memo_->clear();
  sinceFlush_.restart();
}

void CaptureLog::Append(const QString& line) {
  pending_.append(line);
  // A line that comes after a quiet spell shows at once; the lines of a
  // fast reading gather until the next paint is due.
  if (sinceFlush_.elapsed() >= kFlushMs)
    Flush();
  else if (!timer_->isActive())
    timer_->start();
}

void CaptureLog::Flush() {
  timer_->stop();
  sinceFlush_.restart();
  if (pending_.isEmpty()) return;
  ClearPassing();
  QTextCursor cursor(memo_->document());
  cursor.beginEditBlock();
  cursor.movePosition(QTextCursor::End);
  // A new block for each line, also after the empty line a log may start
  // with (appending to an empty memo would fill that line instead).
  const bool empty = memo_->document()->isEmpty() && !leadingEmptyLine_;
  if (!empty) cursor.insertBlock();
  cursor.insertText(pending_.join(QChar::ParagraphSeparator));
  cursor.endEditBlock();
  pending_.clear();
  Trim();
  QScrollBar* bar = memo_->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void CaptureLog::ShowPassing(const QString& line) {
  Flush();
  ClearPassing();
  QTextCursor cursor(memo_->document());
  cursor.movePosition(QTextCursor::End);
  if (!(memo_->document()->isEmpty() && !leadingEmptyLine_)) cursor.insertBlock();
  cursor.insertText(line);
  passing_ = true;
  QScrollBar* bar = memo_->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void CaptureLog::ClearPassing() {
  if (!passing_) return;
  passing_ = false;
  QTextDocument* document = memo_->document();
  const QTextBlock last = document->lastBlock();
  QTextCursor cursor(document);
  // The line and the line end before it (the whole text when it is alone).
  cursor.setPosition(last.blockNumber() > 0 ? last.position() - 1 : 0);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void CaptureLog::Trim() {
  QTextDocument* document = memo_->document();
  const int head = leadingEmptyLine_ || dropped_ > 0 ? 1 : 0;  // the note (or empty) line stays
  const int lines = document->blockCount() - head;
  if (lines <= kKeptLines + kTrimSlack) return;
  const int drop = lines - kKeptLines;
  QTextCursor cursor(document->findBlockByNumber(head));
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.setPosition(document->findBlockByNumber(head + drop).position(), QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  dropped_ += drop;
  QTextCursor note(document->firstBlock());
  if (head == 1) {
    note.movePosition(QTextCursor::StartOfBlock);
    note.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    note.insertText(DroppedLinesNote(dropped_));
  } else {
    note.movePosition(QTextCursor::StartOfBlock);
    note.insertText(DroppedLinesNote(dropped_));
    note.insertBlock();
  }
  cursor.endEditBlock();
}

}  // namespace vcl
