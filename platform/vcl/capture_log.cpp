/*
 * Feeds a plain-text memo through three stores: pending_ gathers the lines that came since the
 * last paint, kept_ holds the most recent kKeptLines to kKeptLines + kTrimSlack of them, and the
 * memo shows either all of kept_ (whole_) or, after a large batch, only the tail that fits. Append
 * paints at once or arms the single-shot timer. Paint chooses between Flush, which appends the
 * pending lines to the document's end, and the tail view, which rebuilds the document. A passing
 * line, when shown, is the memo's last block, and it is removed before anything else is written.
 */
#include "platform/vcl/capture_log.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

namespace vcl {

// Both Trim and ShowKept write this note as the memo's first line, with the running count of lines
// not shown.
QString DroppedLinesNote(long long dropped) {
  return QStringLiteral("[%1 linhas anteriores estão no arquivo]").arg(dropped);
}

QFont LogFont(QFont font) {
  // The OR keeps the strategy flags the font already had and adds PreferNoShaping to them.
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  return font;
}

// The memo is the parent, so the log is deleted with it; the timer is a child of the log.
CaptureLog::CaptureLog(QPlainTextEdit* memo, bool leadingEmptyLine)
    : QObject(memo), memo_(memo), leadingEmptyLine_(leadingEmptyLine), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(kFlushMs);
  connect(timer_, &QTimer::timeout, this, &CaptureLog::Paint);
  // A log keeps no undo history: it would hold every line once more.
  memo_->document()->setUndoRedoEnabled(false);
  // The clock starts here, so a line appended within kFlushMs of construction waits for the timer
  // instead of painting at once.
  sinceFlush_.start();
}

void CaptureLog::Clear() {
  // passing_ is only reset here, because memo_->clear() below removes the passing line along with
  // everything else.
  passing_ = false;
  pending_.clear();
  kept_.clear();
  whole_ = true;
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
    Paint();
  else if (!timer_->isActive())
    timer_->start();
}

int CaptureLog::TakePending() {
  for (QString& line : pending_) kept_.push_back(std::move(line));
  pending_.clear();
  // Nothing is dropped until the slack is used up; then kept_ goes back to exactly kKeptLines.
  // With 11,001 kept lines, 1,001 are dropped and dropped_ grows by 1,001.
  if (kept_.size() <= static_cast<std::size_t>(kKeptLines + kTrimSlack)) return 0;
  const int drop = static_cast<int>(kept_.size()) - kKeptLines;
  kept_.erase(kept_.begin(), kept_.begin() + drop);
  dropped_ += drop;
  return drop;
}

void CaptureLog::Paint() {
  // The path is chosen here: in whole mode with fewer than kStreamBatch pending lines this is an
  // ordinary Flush. Once whole_ is false, every Paint rebuilds the tail, even for one line, until
  // Flush restores the whole memo.
  if (whole_ && pending_.size() < kStreamBatch) {
    Flush();
    return;
  }
  timer_->stop();
  sinceFlush_.restart();
  if (pending_.isEmpty()) return;
  ClearPassing();
  TakePending();
  whole_ = false;
  const std::size_t tail = static_cast<std::size_t>(TailLines());
  ShowKept(kept_.size() > tail ? kept_.size() - tail : 0);
}

int CaptureLog::TailLines() const {
  const int spacing = std::max(1, memo_->fontMetrics().lineSpacing());
  // For example, a 400 px viewport with 16 px spacing gives 26 lines. The max(1, …) keeps the
  // division away from zero.
  return std::clamp(memo_->viewport()->height() / spacing + 1, 1, kMaxTailLines);
}

void CaptureLog::Flush() {
  timer_->stop();
  sinceFlush_.restart();
  // Flush returns only when the memo is already whole with nothing pending; in tail mode it
  // rebuilds the whole memo even when nothing is pending.
  if (pending_.isEmpty() && whole_) return;
  ClearPassing();
  if (!whole_) {
    TakePending();
    whole_ = true;
    ShowKept(0);
    return;
  }
  QTextCursor cursor(memo_->document());
  cursor.beginEditBlock();
  cursor.movePosition(QTextCursor::End);
  // A new block for each line, also after the empty line a log may start
  // with (appending to an empty memo would fill that line instead).
  const bool empty = memo_->document()->isEmpty() && !leadingEmptyLine_;
  if (!empty) cursor.insertBlock();
  // A single insertText with paragraph separators adds all the pending lines as separate blocks
  // inside one edit block.
  cursor.insertText(pending_.join(QChar::ParagraphSeparator));
  cursor.endEditBlock();
  // Trim runs after the insertion, so the block numbers it counts already include the new lines.
  Trim(TakePending());
  QScrollBar* bar = memo_->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void CaptureLog::ShowKept(std::size_t from) {
  QStringList lines;
  // Dropping 2,000 lines and then showing from 10,470 gives a note of 12,470 lines.
  const long long above = dropped_ + static_cast<long long>(from);  // lines before those shown
  if (above > 0)
    lines.append(DroppedLinesNote(above));
  else if (leadingEmptyLine_)
    lines.append(QString());
  for (std::size_t i = from; i < kept_.size(); ++i) lines.append(kept_[i]);
  memo_->clear();
  QTextCursor cursor(memo_->document());
  cursor.insertText(lines.join(QChar::ParagraphSeparator));
  QScrollBar* bar = memo_->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void CaptureLog::ShowPassing(const QString& line) {
  // Paint runs first so that pending lines land above the passing line.
  Paint();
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

// head is 1 when the first line is kept: either the leading empty line or the note from an earlier
// drop (dropped_ > drop). The note then replaces that line's text. With head 0, for example on the
// first drop of 1,001 lines with no leading line, blocks 0 to 1000 are removed and the note is
// inserted as a new first block.
void CaptureLog::Trim(int drop) {
  if (drop <= 0) return;
  QTextDocument* document = memo_->document();
  const int head = leadingEmptyLine_ || dropped_ > drop ? 1 : 0;  // the note (or empty) line stays
  QTextCursor cursor(document->findBlockByNumber(head));
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.setPosition(document->findBlockByNumber(head + drop).position(), QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  cursor.removeSelectedText();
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
