// The capture log's memo: lines that come slowly go in as they come; a fast
// stream shows its last lines under a note of how many came before, and a
// flush puts back every kept line, in order, under the note of the others.
// How many are kept (10,000 to 11,000) depends on where the paints fell,
// which the clock decides; the test holds whatever it is to its bounds.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>

#include "platform/vcl/capture_log.h"

namespace {

using vcl::CaptureLog;

// The memo is the note of `dropped` earlier lines, then the numbers that
// end at `last`, one a line, every one.
void ExpectNoteThenNumbersTo(const QPlainTextEdit& memo, long long dropped, int last) {
  const QTextDocument* document = memo.document();
  EXPECT_EQ(document->firstBlock().text(), vcl::DroppedLinesNote(dropped));
  const int shown = document->blockCount() - 1;
  int number = last - shown + 1;
  for (QTextBlock b = document->firstBlock().next(); b.isValid(); b = b.next(), ++number)
    if (b.text() != QString::number(number)) {
      ADD_FAILURE() << "line " << b.blockNumber() << ": " << b.text().toStdString() << ", not " << number;
      return;
    }
}

TEST(CaptureLog, AStreamShowsItsTailAndAFlushEveryKeptLine) {
  for (const bool leadingEmptyLine : {false, true}) {
    SCOPED_TRACE(leadingEmptyLine ? "with a leading empty line" : "without");
    const QString head = leadingEmptyLine ? QStringLiteral("\n") : QString();
    QPlainTextEdit memo;
    CaptureLog log(&memo, leadingEmptyLine);

    for (const char* line : {"a", "b"}) {
      log.Append(QString::fromLatin1(line));
      log.Flush();
    }
    EXPECT_EQ(memo.toPlainText(), head + "a\nb");

    // 12,345 lines at once: far more than one paint shows.
    constexpr int kStream = 12345;
    constexpr int kLines = 2 + kStream;
    for (int i = 0; i < kStream; ++i) log.Append(QString::number(i));
    log.Paint();
    ASSERT_EQ(memo.blockCount(), log.TailLines() + 1);
    ExpectNoteThenNumbersTo(memo, kLines - log.TailLines(), kStream - 1);

    // Flushed, the memo holds the last 10,000 lines or a few more under
    // the note of the others, and the note counts what is not there.
    log.Flush();
    const int kept = memo.blockCount() - 1;
    EXPECT_GE(kept, CaptureLog::kKeptLines);
    EXPECT_LE(kept, CaptureLog::kKeptLines + CaptureLog::kTrimSlack);
    EXPECT_EQ(log.Dropped(), kLines - kept);
    ExpectNoteThenNumbersTo(memo, log.Dropped(), kStream - 1);

    // A slow line after the stream goes in as it comes, under the note.
    log.Append(QString::number(kStream));
    log.Paint();
    ExpectNoteThenNumbersTo(memo, log.Dropped(), kStream);
    EXPECT_EQ(log.Dropped() + memo.blockCount() - 1, kLines + 1);
  }
}

// However few lines a stream shows, they fill the memo: the note above
// them is out of sight and the last line is at the bottom.
TEST(CaptureLog, AStreamsTailFillsTheMemo) {
  for (const int height : {40, 119, 400}) {
    SCOPED_TRACE(height);
    QPlainTextEdit memo;
    memo.setFont(vcl::LogFont(QFont(QStringLiteral("Courier New"), 10)));
    memo.setGeometry(0, 0, 400, height);
    memo.show();
    CaptureLog log(&memo);
    for (int i = 0; i < 1000; ++i) log.Append(QString::number(i));
    log.Paint();
    ASSERT_LT(memo.blockCount(), 1000);
    const QTextBlock top = memo.cursorForPosition(QPoint(4, 2)).block();
    const QTextBlock bottom = memo.cursorForPosition(QPoint(4, memo.viewport()->height() - 2)).block();
    EXPECT_GE(top.blockNumber(), 1) << "the note is in sight: too few lines shown";
    EXPECT_EQ(bottom.text(), QStringLiteral("999"));
  }
}

}  // namespace
