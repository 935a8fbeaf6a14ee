// What the session window shows of a row: its title, status in words,
// whether it went wrong, the search over it, the bytes in hex, and rows
// written back as a script that replays them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/frames.h"
#include "script/journal_reader.h"
#include "script/session_view.h"

namespace ecf::script {
namespace {

using O = ExchangeResult::Outcome;
const std::string kEsc(1, ecf::kEsc);

// Exchange fixes the timestamp, the port "/dev/ttyUSB0" and the trailing field, so each case
// differs only in command, outcome, reply and error. RowOf then turns the exchange into the row
// that the view reads.
JournalRow Exchange(const std::string& command, O outcome, const std::string& reply, const std::string& error = {}) {
  JournalExchange entry{
      {{2026, 12, 17, 9, 5, 7}, 42}, {1, "/dev/ttyUSB0", false}, command, {outcome, reply, error}, 12};
  return RowOf(entry);
}

TEST(SessionView, StatusTitleAndTroubleOfEachKindOfRow) {
  struct Case {
    JournalRow row;
    std::string title, status;
    bool trouble;
  };
  // The whole capture reads reductions 0001 to 0040 and ends whole with 43 lines. Its title
  // carries 15 and the range, and its status is the line count.
  JournalCapture whole{{{2026, 12, 17, 9, 6, 0}, 0},
                       {2, "", true},
                       {capture::ReadingKind::ByReductions, "0001", "0040"},
                       "/tmp/a.KLV",
                       43,
                       true,
                       "",
                       900};
  // The stopped capture copies the whole one and changes only the whole flag, the line count and
  // the ending. Its status then shows the ending text instead of a count, and the row turns into
  // trouble.
  JournalCapture stopped = whole;
  stopped.whole = false;
  stopped.lines = 3;
  stopped.ending = "leitura interrompida";
  // Only a success reply or a whole capture is free of trouble. A reply without the leading "."
  // frame is trouble even with outcome Reply. An unknown command like 98 is titled by its number
  // alone, and text that is not a frame is titled "?".
  const Case cases[] = {
      {Exchange(kEsc + ".17}", O::Reply, ".+0000004196}"), "17 Abrir cupom fiscal", "sucesso", false},
      {Exchange(kEsc + ".17}", O::Reply, ".-0003Cupom aberto}"), "17 Abrir cupom fiscal", "erro -0003: Cupom aberto",
       true},
      {Exchange(kEsc + ".17}", O::Reply, ".-0003}"), "17 Abrir cupom fiscal", "erro -0003", true},
      // The printer's message reaches the status, its control bytes shown, never run.
      {Exchange(kEsc + ".17}", O::Reply, ".-0003\x1B[2J\nx}"), "17 Abrir cupom fiscal", "erro -0003: \\e[2J\\x0Ax",
       true},
      {Exchange(kEsc + ".17}", O::Silent, ""), "17 Abrir cupom fiscal", "sem resposta", true},
      {Exchange(kEsc + ".17}", O::Unterminated, ".+00"), "17 Abrir cupom fiscal", "resposta sem \"}\"", true},
      {Exchange(kEsc + ".17}", O::Cut, std::string(255, 'x')), "17 Abrir cupom fiscal",
       "resposta cortada após 255 caracteres", true},
      {Exchange(kEsc + ".17}", O::LinkError, "", "porta fechada"), "17 Abrir cupom fiscal", "linha caiu: porta fechada",
       true},
      {Exchange(kEsc + ".17}", O::Reply, "garbage}"), "17 Abrir cupom fiscal", "resposta sem quadro", true},
      {Exchange(kEsc + ".98}", O::Reply, ".+0000}"), "98", "sucesso", false},
      {Exchange("xyz", O::Reply, ".+0000}"), "?", "sucesso", false},
      {RowOf(whole), "Captura 15 0001 0040", "43 linhas", false},
      {RowOf(stopped), "Captura 15 0001 0040", "leitura interrompida", true},
  };
  for (const Case& c : cases) {
    // The trace labels each failure with its case, which the loop would otherwise hide.
    SCOPED_TRACE(c.title + " / " + c.status);
    EXPECT_EQ(CommandTitle(c.row), c.title);
    EXPECT_EQ(StatusWords(c.row), c.status);
    EXPECT_EQ(IsTrouble(c.row), c.trouble);
  }
}

TEST(SessionView, SearchByNumberOrText) {
  const JournalRow opened = Exchange(kEsc + ".17}", O::Reply, ".+0000004196}");
  const JournalRow refused = Exchange(kEsc + ".01CAF\xC9}", O::Reply, ".-0004Cupom n\xE3o aberto}");
  struct Case {
    const char* query;
    bool opened, refused;
  };
  // Matching ignores case across the code page, so the UTF-8 query "NÃO" finds the cp1252 byte E3.
  // The short numbers 1 and 7 find only a command whose number equals them, so 1 finds 01 and 7
  // finds nothing. The longer 4196 is found in the reply text.
  const Case cases[] = {
      {"", true, true},
      {"   ", true, true},
      {"17", true, false},
      {"Esc.01", false, true},
      {" esc.17 ", true, false},
      {"1", false, true},
      {"7", false, false},
      {"cupom", true, true},
      {"NÃO ABERTO", false, true},
      {"não aberto", false, true},
      {"café", false, true},
      {"ttyusb0", true, true},
      {"4196", true, false},
      {"sucesso", true, false},
      {"09:05:07", true, true},
      {"nada disso", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(RowMatches(opened, c.query), c.opened);
    EXPECT_EQ(RowMatches(refused, c.query), c.refused);
  }
}

TEST(SessionView, HexViewShowsEveryByteWithItsText) {
  EXPECT_EQ(HexView(""), "");
  // The view puts 16 bytes on each row after a four-digit hex offset, with a gap after the eighth.
  // The text column shows C9 as É and 7F as a dot. A short last row is padded so the text column
  // stays aligned.
  EXPECT_EQ(HexView(kEsc + ".17 CAF\xC9\x7F}"),
            "0000  1b 2e 31 37 20 43 41 46  c9 7f 7d                 ..17 CAFÉ.}\n");
  EXPECT_EQ(HexView(std::string(17, 'a')),
            "0000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 61 61  aaaaaaaaaaaaaaaa\n"
            "0010  61                                                a\n");
  // ESC is written as "ESC", and CR and LF become \x0D and \x0A.
  EXPECT_EQ(ShownCommand(kEsc + ".01CAF\xC9\r\n" + kEsc + ".02}"), "ESC.01CAFÉ\\x0D\\x0AESC.02}");
}

// Rows written back as a script are the journal's own text: read again,
// they are the same rows.
TEST(SessionView, RowsAsAScriptReadBackTheSame) {
  // The second command holds both a newline and the literal characters "\e". Replaying it
  // therefore tests that the script escapes each without confusing the two.
  const std::vector<JournalRow> rows = {
      Exchange(kEsc + ".17}", O::Reply, ".+0000004196}"),
      Exchange(kEsc + ".01\n\\e.05}", O::Reply, ".-0004}"),
      Exchange(kEsc + ".17}", O::Silent, ""),
  };
  const std::string script = ScriptOf(rows, "provex");
  const std::vector<JournalRow> again = ReadJournal(script);
  // ASSERT rather than EXPECT, so that the loop never indexes past the end of again.
  ASSERT_EQ(again.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(again[i].command, rows[i].command);
    EXPECT_EQ(again[i].result.reply, rows[i].result.reply);
    EXPECT_EQ(again[i].result.outcome, rows[i].result.outcome);
  }
  // A newline inside a command stays inside its one raw step.
  EXPECT_EQ(script.find("\nraw \\e.05"), std::string::npos) << script;
}

}  // namespace
}  // namespace ecf::script
