// The capture log's memo: lines that come slowly go in as they come; a fast
// stream shows its last lines under a note of how many came before, and a
// flush puts back every kept line, the same memo as had every line gone in.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>

#include "platform/vcl/capture_log.h"

namespace {

TEST(CaptureLog, AStreamShowsItsTailAndAFlushEveryKeptLine) {
  for (const bool leadingEmptyLine : {false, true}) {
    SCOPED_TRACE(leadingEmptyLine ? "with a leading empty line" : "without");
    const QString head = leadingEmptyLine ? QStringLiteral("\n") : QString();
    QPlainTextEdit memo, reference;
    vcl::CaptureLog log(&memo, leadingEmptyLine), whole(&reference, leadingEmptyLine);

    for (const char* line : {"a", "b"}) {
      log.Append(QString::fromLatin1(line));
      log.Flush();
    }
    EXPECT_EQ(memo.toPlainText(), head + "a\nb");

    // 12,345 lines at once: far more than one paint shows.
    constexpr int kStream = 12345;
    for (const char* line : {"a", "b"}) whole.Append(QString::fromLatin1(line));
    for (int i = 0; i < kStream; ++i) {
      log.Append(QString::number(i));
      whole.Append(QString::number(i));
    }
    log.Paint();
    ASSERT_EQ(memo.blockCount(), vcl::CaptureLog::kTailLines + 1);
    EXPECT_EQ(memo.document()->lastBlock().text(), QString::number(kStream - 1));
    const int above = 2 + kStream - vcl::CaptureLog::kTailLines;
    EXPECT_EQ(memo.document()->firstBlock().text(), vcl::DroppedLinesNote(above));

    // Flushed, the memo holds the last 10,000 lines under the note of the
    // others: what the log flushed once with every line in it holds.
    log.Flush();
    whole.Flush();
    EXPECT_EQ(memo.blockCount(), vcl::CaptureLog::kKeptLines + 1);
    EXPECT_EQ(memo.document()->firstBlock().text(), vcl::DroppedLinesNote(2 + kStream - vcl::CaptureLog::kKeptLines));
    EXPECT_EQ(memo.document()->lastBlock().text(), QString::number(kStream - 1));
    EXPECT_EQ(memo.toPlainText(), reference.toPlainText());
    EXPECT_EQ(log.Dropped(), whole.Dropped());

    // Slow lines after the stream go in as they come, under the same note.
    log.Append(QStringLiteral("z"));
    log.Paint();
    EXPECT_EQ(memo.document()->lastBlock().text(), "z");
    EXPECT_EQ(memo.blockCount(), vcl::CaptureLog::kKeptLines + 2);
  }
}

}  // namespace
