// The black log of a capture (MemoTavo in both programs) fed line by line.
//
// Lines are painted at a steady rate, not one repaint per line: they gather
// and go into the memo together at most every kFlushMs, so a fast reading
// costs the window a few dozen paints a second whatever the line rate, and
// each line is still on the screen a moment after it came. The memo keeps
// the last kKeptLines lines; earlier ones are in the capture's file, and
// the first line of the memo says how many there were.
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QTimer;

namespace vcl {

class CaptureLog : public QObject {
  Q_OBJECT
 public:
  static constexpr int kFlushMs = 40;
  static constexpr int kKeptLines = 10000;

  // Feeds `memo`; `firstLine` is the line the memo shows above the reading
  // (the capture tool's log starts with one empty line).
  explicit CaptureLog(QPlainTextEdit* memo, bool leadingEmptyLine = false);

  // Starts again on an empty memo (and the leading empty line).
  void Clear();
  // A new line at the end; painted within kFlushMs.
  void Append(const QString& line);
  // Everything pending goes into the memo now.
  void Flush();
  // A passing line under the last one (what a lasting wait is waiting
  // for), shown at once; the next line that comes, or ClearPassing, takes
  // it away.
  void ShowPassing(const QString& line);
  void ClearPassing();
  bool PassingShown() const { return passing_; }
  // Lines dropped from the top because they are in the file.
  long long Dropped() const { return dropped_; }
  QPlainTextEdit* Memo() const { return memo_; }

 private:
  void Trim();

  QPlainTextEdit* memo_;
  bool leadingEmptyLine_;
  QStringList pending_;
  QTimer* timer_;
  QElapsedTimer sinceFlush_;
  long long dropped_ = 0;
  bool passing_ = false;
};

// The memo's first line once lines have been dropped.
QString DroppedLinesNote(long long dropped);

}  // namespace vcl
