/*
 * Checks the emulated printer's fiscal memory readings. Capture readings start with a command and
 * are followed line by line with NextLineCommand until a reply whose second character is "]". The
 * ordinary forms answer with a count or a number instead. ReadAll drives a reading and Payload
 * reduces a reply to its line text, so each test compares lines against what Z reductions, sales,
 * programming commands and the clock commands have stored. While a reading runs, other commands
 * are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/printer.h"
#include "emulator/replies.h"
#include "protocol/frames.h"
#include "tests/unit/emulator_test_support.h"

namespace ecf::emu {
namespace {

using test::Cmd;
using test::Code;
using test::Spaces;

// Starts a reading and follows it to its "]" (at most `limit` replies);
// returns every reply, the "]" one last.
std::vector<std::string> ReadAll(EmulatedPrinter& printer, const std::string& start, size_t limit = 200000) {
  // Stops at the "]" reply, at an error reply to the start command, at a withheld reply, or after
  // limit replies, whichever comes first.
  std::vector<std::string> replies;
  std::optional<std::string> reply = printer.Handle(start);
  while (reply && replies.size() < limit) {
    replies.push_back(*reply);
    if (reply->size() >= 2 && (*reply)[1] == ']') break;
    // Only the first reply is checked for an error, since an error there means no reading began.
    if ((*reply)[1] == '-' && replies.size() == 1) break;
    reply = printer.Handle(NextLineCommand());
  }
  return replies;
}

// Drops the first three characters of the parsed reply text, leaving the line as printed.
std::string Payload(const std::string& reply) { return ParseReply(reply).text.substr(3); }

void SellAndClose(EmulatedPrinter& printer) {
  // Opens a coupon, sells, pays and closes. The payment body "01" + "000000246912" is 246912
  // cents, the 2.469,12 that the Z record and Leitura X later report.
  printer.Handle(Cmd("17", Spaces(20)));
  printer.Handle(test::SellCoffee());
  printer.Handle(Cmd("10", "01000000246912"));
  printer.Handle(Cmd("12"));
}

TEST(EmulatedReading, ZReductionAddsARecordThatBothReadingsGiveBack) {
  PrinterOptions options;
  options.reductions = 5;
  EmulatedPrinter printer(options);
  SellAndClose(printer);
  const std::string today = printer.Today();
  // With five records already there, the Z answers 0006, the new reduction's number.
  EXPECT_EQ(printer.Handle(Cmd("14", "N" + today)), ".+00000006}");
  ASSERT_EQ(printer.FiscalMemory().size(), 6u);
  EXPECT_EQ(printer.FiscalMemory().back().date, today);
  EXPECT_EQ(printer.FiscalMemory().back().grossCents, 246912);

  // Today() is DDMMYY, e.g. "311230" becomes "31/12/30".
  const std::string date = today.substr(0, 2) + "/" + today.substr(2, 2) + "/" + today.substr(4, 2);
  const std::vector<std::string> expected = {
      ".+0000LEITURA DA MEMORIA FISCAL}",
      ".+0000REDUCOES 0006 A 0006}",
      ".+0000REDUCAO 0006  " + date + "  VENDA BRUTA 2.469,12}",
      ".+0000TOTAL DO PERIODO  VENDA BRUTA 2.469,12}",
      ".]0000}",
  };
  // Both readings return the same lines except the second, which states the range asked for.
  EXPECT_EQ(ReadAll(printer, CaptureByReductions("0006", "0006")), expected);
  std::vector<std::string> byDate = expected;
  byDate[1] = ".+0000PERIODO " + date + " A " + date + "}";
  EXPECT_EQ(ReadAll(printer, CaptureByDates(today, today)), byDate);
  EXPECT_FALSE(printer.ReadingRunning());

  // A second Z for the same day, and a sale after it, wait for the next day.
  EXPECT_EQ(Code(printer.Handle(Cmd("14", "N" + today))), "0015");
  EXPECT_EQ(Code(printer.Handle(Cmd("17", Spaces(20)))), "0015");
}

TEST(EmulatedReading, PrefilledMemoryServesAHundredReductionReading) {
  EmulatedPrinter printer;  // as `tavo --emulate 2 0001 0100` finds it
  const auto replies = ReadAll(printer, CaptureByReductions("0001", "0100"));
  // Replies run title, range, one line per record, total, then "]". So index 2 is reduction 1,
  // index 101 is reduction 100, and the +1 is the "]" reply.
  ASSERT_EQ(replies.size(), static_cast<size_t>(FiscalReadingLines(100, 1) + 1));
  EXPECT_EQ(replies[1], ".+0000REDUCOES 0001 A 0100}");
  EXPECT_EQ(Payload(replies[2]).substr(0, 14), "REDUCAO 0001  ");
  EXPECT_EQ(Payload(replies[101]).substr(0, 14), "REDUCAO 0100  ");
  for (const std::string& reply : replies) {
    EXPECT_LE(reply.size(), 128u) << reply;  // the bench cuts replies at 128 characters
    // No reply may carry ESC or either of the two control characters, and its only brace is the
    // closing one.
    EXPECT_EQ(reply.find_first_of("\x11\x13\x1b"), std::string::npos) << reply;
    EXPECT_EQ(reply.find('}'), reply.size() - 1) << reply;
  }
  // The records run one a day up to yesterday.
  EXPECT_EQ(printer.FiscalMemory().size(), static_cast<size_t>(kDefaultReductions));
}

TEST(EmulatedReading, RecordsAndLinesPerRecordAreConfigurable) {
  PrinterOptions options;
  options.reductions = 250;
  options.linesPerRecord = 8;
  EmulatedPrinter printer(options);
  // The range 0001 to 9999 is served from the 250 records there are, as the range line shows.
  const auto replies = ReadAll(printer, CaptureByReductions("0001", "9999"));
  ASSERT_EQ(replies.size(), static_cast<size_t>(FiscalReadingLines(250, 8) + 1));
  EXPECT_EQ(replies[1], ".+0000REDUCOES 0001 A 0250}");
  // Each record takes eight lines from index 2, so record 2 starts at index 2 + 8, and index 2 + 5
  // is the sixth line of record 1.
  EXPECT_EQ(Payload(replies[2 + 8]).substr(0, 12), "REDUCAO 0002");
  EXPECT_EQ(Payload(replies[2 + 5]).substr(0, 22), "  TOTALIZADOR PARCIAL ");
  EXPECT_EQ(replies.back(), ".]0000}");
}

TEST(EmulatedReading, RangesOutsideTheMemoryAreRefused) {
  PrinterOptions options;
  options.reductions = 10;
  EmulatedPrinter printer(options);
  // With "#" the command is the capture form; 0012 refuses a range outside the records, and 0011
  // refuses a date that does not exist.
  EXPECT_EQ(Code(printer.Handle(Cmd("15", "00050004#"))), "0012");      // start after end
  EXPECT_EQ(Code(printer.Handle(Cmd("15", "00110020#"))), "0012");      // beyond the last reduction
  EXPECT_EQ(Code(printer.Handle(Cmd("16", "310226010326#"))), "0011");  // no 31 February
  EXPECT_EQ(Code(printer.Handle(Cmd("16", "020126010126#"))), "0012");
  EXPECT_EQ(Code(printer.Handle(Cmd("16", "010180020180#"))), "0012");  // no reduction then
  // The ordinary forms print and answer how many reductions they read.
  EXPECT_EQ(printer.Handle(Cmd("15", "00009999")), ".+00000010}");
  EXPECT_FALSE(printer.ReadingRunning());
}

TEST(EmulatedReading, InterruptEndsTheReadingAndNothingElseRunsMeanwhile) {
  EmulatedPrinter printer;
  EXPECT_EQ(printer.Handle(Cmd("15", "00010100#")), ".+0000LEITURA DA MEMORIA FISCAL}");
  EXPECT_EQ(Code(printer.Handle(NextLineCommand())), "0000");
  EXPECT_TRUE(printer.ReadingRunning());
  // Every other command, a second capture included, is refused while the reading runs.
  for (const std::string& other : {Cmd("23"), Cmd("41", "S"), Cmd("15", "00010100#"), Cmd("99"), Cmd("13", "N")})
    EXPECT_EQ(printer.Handle(other), ErrorReply(Err::ReadingRunning)) << other.substr(1);
  EXPECT_EQ(printer.Handle(InterruptCommand()), EndOfReadingReply());
  EXPECT_FALSE(printer.ReadingRunning());
  // After the interrupt, a next-line command finds no reading.
  EXPECT_EQ(printer.Handle(NextLineCommand()), ErrorReply(Err::NoReading));
  // The interrupt with no reading running does no harm.
  EXPECT_EQ(printer.Handle(InterruptCommand()), ".+0000}");
}

TEST(EmulatedReading, LeituraXInCaptureFormShowsTheDay) {
  EmulatedPrinter printer(test::EmptyMemory());
  SellAndClose(printer);
  const auto replies = ReadAll(printer, CaptureLeituraX());
  ASSERT_GE(replies.size(), 3u);
  EXPECT_EQ(replies.front(), ".+0000LEITURA X}");
  EXPECT_EQ(replies.back(), ".]0000}");
  bool sawGross = false, sawCash = false;
  for (const std::string& reply : replies) {
    // Payload compares whole lines, so both the day's gross line and the cash payment line must
    // appear exactly.
    sawGross |= Payload(reply) == "VENDA BRUTA DIARIA 2.469,12";
    sawCash |= Payload(reply) == "01 DINHEIRO  2.469,12";
  }
  EXPECT_TRUE(sawGross);
  EXPECT_TRUE(sawCash);
  // The ordinary form prints and answers its C.O.O.; "S" leaves a report open.
  EXPECT_EQ(printer.Handle(Cmd("13", "S")), ".+0000000003}");
  EXPECT_TRUE(printer.CouponOpen());
  // Closing the report answers the next C.O.O.
  EXPECT_EQ(printer.Handle(Cmd("12")), ".+0000000004}");
}

TEST(EmulatedReading, ProgrammedValuesAreReadBack) {
  EmulatedPrinter printer;
  const std::string line1 = "1" + test::Pad("PADARIA DO BAIRRO", 40);
  std::string header = "S2S" + line1;
  for (int i = 0; i < 4; ++i) header += Spaces(41);
  ASSERT_EQ(printer.Handle(Cmd("31", header)), ".+0000}");
  // The reply 05 matches the five rates that command 29 type 1 lists below, with T04 last.
  ASSERT_EQ(printer.Handle(Cmd("33", "T041700T011900")), ".+000005}");
  // 04 is the payment's number, as the parameter line "PAGAMENTO 04" shows.
  ASSERT_EQ(printer.Handle(Cmd("39", "SVALE REFEICAO  ")), ".+000004}");
  ASSERT_EQ(printer.Handle(Cmd("52", "160")), ".+0000}");
  // 34 waits for the confirmation; any other command in between drops it.
  const std::string registration =
      Cmd("34", test::Pad("12345678000199", 22) + test::Pad("IE1", 21) + test::Pad("IM1", 16));
  EXPECT_EQ(printer.Handle(registration), ".+0000AGUARDA CONFIRMACAO ESC.41}");
  printer.Handle(Cmd("23"));
  // The 23 in between dropped the waiting registration, so 41 finds nothing to confirm and answers
  // 0019.
  EXPECT_EQ(Code(printer.Handle(Cmd("41", "S"))), "0019");
  printer.Handle(registration);
  EXPECT_EQ(printer.Handle(Cmd("41", "S")), ".+0000}");

  EXPECT_EQ(printer.Handle(Cmd("29", "1")), ".+0000T011900T021200T030700S010500T041700}");
  EXPECT_EQ(printer.Handle(Cmd("29", "2")), ".+0000NDINHEIRO       SCHEQUE         SCARTAO         SVALE REFEICAO  }");
  EXPECT_EQ(printer.Handle(Cmd("29", "7")),
            ".+0000" + test::Pad("12345678000199", 22) + test::Pad("IE1", 21) + test::Pad("IM1", 16) + "}");
  EXPECT_EQ(printer.Handle(Cmd("29", "B")), ".+0000160}");

  std::vector<std::string> lines;
  // Command 18 with "#" is the capture form of the parameter summary; its lines are collected as
  // text.
  for (const std::string& reply : ReadAll(printer, Cmd("18", "#"))) lines.push_back(Payload(reply));
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("CABECALHO 1 " + line1));
  EXPECT_TRUE(has("JORNAL S  SALTOS 2  SEGUNDO CUPOM S"));
  EXPECT_TRUE(has("TAXA T01 19,00%"));
  EXPECT_TRUE(has("TAXA T04 17,00%"));
  EXPECT_TRUE(has("PAGAMENTO 04 VALE REFEICAO    VINCULADO S"));
  EXPECT_TRUE(has("CGC " + test::Pad("12345678000199", 22)));
  EXPECT_TRUE(has("CHEQUE COMPRIMENTO 160 MM"));
}

TEST(EmulatedReading, ClockFollowsCommand35AndDaylightSaving) {
  EmulatedPrinter printer(test::EmptyMemory());
  // The body is hhmmssDDMMYY: 12:00:00 on 31/12/30.
  ASSERT_EQ(printer.Handle(Cmd("35", "120000311230")), ".+0000}");
  EXPECT_EQ(printer.Today().substr(2), "1230");
  // Hour 24 and 30 February are both refused with 0011.
  EXPECT_EQ(Code(printer.Handle(Cmd("35", "245959311230"))), "0011");
  EXPECT_EQ(Code(printer.Handle(Cmd("35", "120000300230"))), "0011");
  ASSERT_EQ(printer.Handle(Cmd("35", "100000150630")), ".+0000}");
  // Starting daylight saving moves the clock one hour on, from 10 to 11.
  ASSERT_EQ(printer.Handle(Cmd("36", "S")), ".+0000}");
  EXPECT_EQ(printer.Now().substr(0, 2), "11");
  ASSERT_EQ(printer.Handle(Cmd("36", "S")), ".+0000}");  // already in it: no second hour
  EXPECT_EQ(printer.Now().substr(0, 2), "11");

  // Not before the last reduction.
  PrinterOptions options;
  options.reductions = 3;
  EmulatedPrinter withMemory(options);
  // Records run one a day up to yesterday, so 01/01/00 falls before the last reduction and is
  // refused.
  EXPECT_EQ(Code(withMemory.Handle(Cmd("35", "120000010100"))), "0011");
}

}  // namespace
}  // namespace ecf::emu
