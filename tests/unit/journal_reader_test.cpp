// The journal read back for a person: every entry the formatter writes
// comes back with its time, link, command, reply, outcome and milliseconds,
// hostile text included, and written again gives the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/frames.h"
#include "protocol/line_text.h"
#include "script/journal_entry.h"
#include "script/journal_reader.h"

namespace ecf::script {
namespace {

using O = ExchangeResult::Outcome;
// The single escape byte that starts every command written below.
const std::string kEsc(1, ecf::kEsc);

// Each entry differs only in its second, with 42 milliseconds fixed, so a row's time names the
// entry it came from.
JournalStamp Stamp(int second) { return {{2026, 12, 17, 9, 5, second}, 42}; }

TEST(JournalReader, EveryEntryComesBackAsItWasWritten) {
  // Holds line ends, what would read as a raw step and a comment, a terminal clear, and words that
  // look like a time in milliseconds.
  const std::string hostile = "\nraw \\e.05\\x7D\n# \x1B[2J DSR/DTS 3 ms";
  // One exchange for each outcome, with an empty device, a port of 0, cp1252 bytes, a control byte
  // and a 255-character cut reply; entry i carries Stamp(i + 1).
  const std::vector<JournalExchange> exchanges = {
      {Stamp(1), {1, "/dev/pts/7", false}, kEsc + ".17}", {O::Reply, ".+0000004196}", ""}, 12},
      {Stamp(2),
       {2, "/dev/tty" + hostile, true},
       kEsc + ".01CAF\xC9 \\}",
       {O::Reply, ".-0004Cupom n\xE3o aberto}", ""},
       3},
      {Stamp(3), {1, "", false}, kEsc + ".17}", {O::Silent, "", ""}, 5000},
      {Stamp(4), {1, "/dev/x", false}, kEsc + ".17}", {O::Unterminated, ".+00\x01half", ""}, 5000},
      {Stamp(5), {1, "/dev/x", false}, kEsc + ".17}", {O::Cut, std::string(255, 'z'), ""}, 9},
      {Stamp(6), {0, "", false}, kEsc + ".17}", {O::LinkError, "", "nenhuma porta está aberta" + hostile}, 0},
  };
  // A whole capture by reductions, from 0001 to 0040, whose reading comes back as "15 0001 0040".
  JournalCapture whole{Stamp(7),
                       {2, "/dev/pts/7", true},
                       {capture::ReadingKind::ByReductions, "0001", "0040"},
                       "/tmp/r" + hostile + ".KLV",
                       43,
                       true,
                       "",
                       900};
  // A capture that stopped, with the default reading, which comes back as "13" with its ending
  // text.
  JournalCapture stopped{Stamp(8), {2, "", true}, {}, "/tmp/x.KLV", 3, false, "sem resposta" + hostile, 5000};

  JournalFormatter formatter("provex");
  std::string text;
  for (const JournalExchange& e : exchanges) text += formatter.Exchange(e);
  text += formatter.Capture(whole);
  text += formatter.Capture(stopped);

  // Rows come back in the order the entries were written.
  const std::vector<JournalRow> rows = ReadJournal(text);
  ASSERT_EQ(rows.size(), exchanges.size() + 2);
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    SCOPED_TRACE(i);
    const JournalRow& row = rows[i];
    const JournalExchange& e = exchanges[i];
    EXPECT_EQ(row.kind, JournalRow::Kind::Exchange);
    // For i = 0 the entry has Stamp(1), so the row's time is "2026-12-17 09:05:01.042".
    EXPECT_EQ(row.when, "2026-12-17 09:05:0" + std::to_string(i + 1) + ".042");
    EXPECT_EQ(row.link.port, e.link.port);
    EXPECT_EQ(row.link.device, e.link.device);
    EXPECT_EQ(row.link.xonXoff, e.link.xonXoff);
    EXPECT_EQ(row.command, e.command);
    EXPECT_EQ(row.result.outcome, e.result.outcome);
    EXPECT_EQ(row.result.reply, e.result.reply);
    EXPECT_EQ(row.result.error, e.result.error);
    EXPECT_EQ(row.ms, e.ms);
  }
  const JournalRow& c = rows[exchanges.size()];
  EXPECT_EQ(c.kind, JournalRow::Kind::Capture);
  EXPECT_EQ(c.reading, "15 0001 0040");
  EXPECT_EQ(c.file, whole.file);
  EXPECT_EQ(c.lines, 43);
  EXPECT_TRUE(c.whole);
  const JournalRow& s = rows.back();
  EXPECT_FALSE(s.whole);
  EXPECT_EQ(s.ending, stopped.ending);
  EXPECT_EQ(s.reading, "13");

  // Written again from what was read, the same text.
  JournalFormatter again("provex");
  std::string rewritten;
  // ExchangeOf and CaptureOf turn a row back into an entry, so text identical to the original
  // shows that reading lost nothing.
  for (const JournalRow& row : rows)
    rewritten +=
        row.kind == JournalRow::Kind::Exchange ? again.Exchange(ExchangeOf(row)) : again.Capture(CaptureOf(row));
  EXPECT_EQ(rewritten, text);
}

TEST(JournalReader, KeepsTheLastRowsAndPassesOverWhatItDoesNotKnow) {
  JournalFormatter formatter("provex");
  std::string text = "lixo\n# comentário qualquer\nraw \\e.99}\n";
  // Entry i has ms = i, so each row's milliseconds tell which entry it is, and i % 60 keeps the
  // second in range.
  for (int i = 0; i < 30; ++i)
    text += formatter.Exchange({Stamp(i % 60),
                                {1, "/dev/x", false},
                                kEsc + ".1" + std::to_string(i % 10) + "}",
                                {O::Reply, ".+0000}", ""},
                                i});
  text += "# 2026-12-17 09:05:07.04";  // a torn last line
  // A limit of 10 keeps only the last ten entries, ms 20 through 29, while the junk lines before
  // them and the torn line after them give no row.
  const std::vector<JournalRow> rows = ReadJournal(text, 10);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front().ms, 20);
  EXPECT_EQ(rows.back().ms, 29);
  // Empty text gives no rows at all.
  EXPECT_TRUE(ReadJournal("").empty());
}

}  // namespace
}  // namespace ecf::script
