// The black log of a capture (MemoTavo in both programs) fed line by line.
//
// Lines are painted at a steady rate, not one repaint per line: they gather
// and go into the memo together at most every kFlushMs, so a fast reading
// costs the window a few dozen paints a second whatever the line rate, and
// each line is still on the screen a moment after it came. The memo keeps
// the last kKeptLines lines; earlier ones are in the capture's file, and
// the first line of the memo says how many there were.
//
// A line put into the memo's text document costs some 13,000 instructions,
// most of what a window pays for a line of a fast reading. When lines come
// faster than anyone reads them (kStreamBatch or more at one paint), the
// memo shows only as many of the last ones as it has room for (TailLines);
// the kept lines are held aside and put into the memo whole by the next
// Flush(), which a capture calls as it ends.
//
// The log's lines are the printer's code page, Latin text: its font should
// prefer no shaping (LogFont), which makes laying a line out about half as
// dear and changes nothing a monospaced font shows.
#pragma once
#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>

class QPlainTextEdit;
class QTimer;

namespace vcl {

class CaptureLog : public QObject {
  Q_OBJECT
 public:
  static constexpr int kFlushMs = 40;
  static constexpr int kKeptLines = 10000;
  // Dropping lines from the top costs a pass over the document: they go a
  // thousand at a time, so the memo holds kKeptLines to kKeptLines +
  // kTrimSlack lines, depending on where the paints fell.
  static constexpr int kTrimSlack = 1000;
  static constexpr int kStreamBatch = 256;
  static constexpr int kMaxTailLines = 64;

  // Feeds `memo`; `firstLine` is the line the memo shows above the reading
  // (the capture tool's log starts with one empty line).
  explicit CaptureLog(QPlainTextEdit* memo, bool leadingEmptyLine = false);

  // Starts again on an empty memo (and the leading empty line).
  void Clear();
  // A new line at the end; painted within kFlushMs.
  void Append(const QString& line);
  // What the timer does: the pending lines into the memo, or, while lines
  // stream, the memo showing the last TailLines().
  void Paint();
  // The lines a stream shows: what the memo has room for and one more (a
  // line laid out and never seen costs as much as one seen), at most
  // kMaxTailLines.
  int TailLines() const;
  // Everything pending goes into the memo now, and the memo holds every
  // kept line again.
  void Flush();
  // A passing line under the last one (what a lasting wait is waiting
  // for), shown at once; the next line that comes, or ClearPassing, takes
  // it away.
  void ShowPassing(const QString& line);
  void ClearPassing();
  bool PassingShown() const { return passing_; }
  // Kept lines dropped from the top because they are in the file.
  long long Dropped() const { return dropped_; }
  QPlainTextEdit* Memo() const { return memo_; }

 private:
  int TakePending();  // pending lines into kept_; the lines dropped from its top
  void Trim(int drop);
  void ShowKept(std::size_t from);  // the memo anew: its head line and kept_ from `from`

  QPlainTextEdit* memo_;
  bool leadingEmptyLine_;
  QStringList pending_;
  std::deque<QString> kept_;  // what the memo holds when whole
  bool whole_ = true;         // the memo holds every kept line
  QTimer* timer_;
  QElapsedTimer sinceFlush_;
  long long dropped_ = 0;
  bool passing_ = false;
};

// The memo's first line once lines have been dropped.
QString DroppedLinesNote(long long dropped);

// `font` for a capture log: the same face and size, preferring no shaping.
QFont LogFont(QFont font);

}  // namespace vcl
