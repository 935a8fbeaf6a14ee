/*
 * Tests an emulated fiscal printer driven by raw command strings: each test builds an
 * EmulatedPrinter, feeds it commands made with Cmd, Pad and Spaces, and checks each reply whole or
 * only its four-digit code through Code. A reply starts with ".+" and its fields when the command
 * succeeds, or ".-" and an error code when refused, and ends with "}". One printer keeps its state
 * from call to call: the open coupon, its items and payments, and the day's accumulators read back
 * with command 27. Every test starts from a fresh printer, so the order of commands matters only
 * inside a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "emulator/printer.h"
#include "emulator/replies.h"
#include "protocol/text_cp1252.h"
#include "tests/unit/emulator_test_support.h"

namespace ecf::emu {
namespace {

using test::Cmd;
using test::Code;
using test::Pad;
using test::SellCoffee;
using test::Spaces;

// Runs a coupon end to end: open with 17, two sales, payment with 10, close with 12, then the
// accumulators; each later step relies on the state the earlier ones left.
TEST(EmulatedCoupon, WholeFiscalCouponHasExactReplies) {
  EmulatedPrinter printer(test::EmptyMemory());
  EXPECT_EQ(printer.Handle(Cmd("17", Spaces(20))), ".+0000000001}");
  EXPECT_TRUE(printer.CouponOpen());
  // The reply carries the item number, 0000001, and the subtotal 2.469,12.
  EXPECT_EQ(printer.Handle(SellCoffee()), ".+0000001000000246912}");
  // Without a total the printer works it out: 1,500 x 1,99 = 2,985 -> 2,99.
  EXPECT_EQ(printer.Handle(Cmd("01", Pad("7", 13) + "0001500" + "000000199" + "000000000000" + Pad("PAO", 24) + "T02")),
            ".+0000002000000247211}");
  // Paying 3.000,00 against 2.472,11 (246912 + 299) leaves change: 300000 - 247211 = 52789, the
  // last field of the reply.
  EXPECT_EQ(printer.Handle(Cmd("10", "01000000300000")), ".+0000000000247211000000300000000000052789}");
  EXPECT_EQ(printer.Handle(Cmd("12")), ".+0000000001}");
  EXPECT_FALSE(printer.CouponOpen());
  // The day's gross and the first payment mode carry the coupon.
  EXPECT_EQ(printer.Handle(Cmd("27", "1")), ".+000000000000247211}");
  EXPECT_EQ(printer.Handle(Cmd("27", "7")), ".+0000000000000000247211}");
}

TEST(EmulatedCoupon, DiscountsSurchargeAndCancellationMoveTheSubtotal) {
  EmulatedPrinter printer(test::EmptyMemory());
  printer.Handle(Cmd("17", Spaces(20)));
  printer.Handle(SellCoffee());                                                                // 2.469,12
  // A 10 % discount on 246912 takes 24691, leaving the subtotal at 222221.
  EXPECT_EQ(printer.Handle(Cmd("02", "1000" + std::string(12, '0'))), ".+0000000000222221}");  // 10 %: 246,91
  EXPECT_EQ(Code(printer.Handle(Cmd("02", "0000000000000100"))), "0019");                      // one discount per item
  printer.Handle(SellCoffee());                                                                // + 2.469,12
  // Cancelling item 002 takes its 2.469,12 back off, so the subtotal returns to 222221.
  EXPECT_EQ(printer.Handle(Cmd("04", "002")), ".+0000002000000222221}");
  EXPECT_EQ(Code(printer.Handle(Cmd("04", "002"))), "0008");  // already cancelled
  EXPECT_EQ(Code(printer.Handle(Cmd("04", "009"))), "0008");
  // The value 221 brings the subtotal from 222221 down to 222000.
  EXPECT_EQ(printer.Handle(Cmd("03", "0000000000000221N")), ".+0000000000222000}");
  // The value 1000 raises it from 222000 to 223000, the amount the payments below must reach.
  EXPECT_EQ(printer.Handle(Cmd("11", "01000000000001000S")), ".+0000000000223000}");
  // Two payments, the second in another 10; 12 waits for the whole total.
  EXPECT_EQ(printer.Handle(Cmd("10", "01000000200000")), ".+0000000000223000000000200000000000000000}");
  EXPECT_EQ(Code(printer.Handle(Cmd("12"))), "0007");
  // Once a payment is made, a further sale is refused.
  EXPECT_EQ(Code(printer.Handle(SellCoffee())), "0005");
  // Paid so far: 200000 + 23000 = 223000, the whole total, so the close that follows succeeds.
  EXPECT_EQ(printer.Handle(Cmd("10", "02000000023000")), ".+0000000000223000000000223000000000000000}");
  EXPECT_EQ(printer.Handle(Cmd("12", "N" + Spaces(41))), ".+0000000001}");
}

// One refusal case: a label for the failure message, commands run first whose replies are ignored,
// the command under test and the error it must bring.
struct StateCase {
  const char* name;
  std::vector<std::string> before;
  std::string command;
  Err expected;
};

TEST(EmulatedCoupon, RefusesCommandsOutOfState) {
  const std::string open = Cmd("17", Spaces(20));
  const std::vector<StateCase> cases = {
      {"sell without coupon", {}, SellCoffee(), Err::CouponNotOpen},
      {"open twice", {open}, open, Err::CouponOpen},
      {"close before the total", {open, SellCoffee()}, Cmd("12"), Err::CouponNotTotalled},
      {"close with nothing open", {}, Cmd("12"), Err::CouponNotOpen},
      {"total with no item", {open}, Cmd("10", "01000000001000"), Err::NoSuchItem},
      {"unknown payment mode", {open, SellCoffee()}, Cmd("10", "09000000001000"), Err::BadValue},
      {"zero payment", {open, SellCoffee()}, Cmd("10", "01000000000000"), Err::BadValue},
      {"quantity zero",
       {open},
       Cmd("01", Pad("1", 13) + "0000000" + "000000100" + "000000000100" + Spaces(27)),
       Err::BadValue},
      {"discount the whole item", {open, SellCoffee()}, Cmd("02", "0000000000246912"), Err::BadValue},
      {"cancel with nothing to cancel", {}, Cmd("05"), Err::NothingToCancel},
      {"next line without a reading", {}, Cmd("++"), Err::NoReading},
      {"reading with a coupon open", {open}, Cmd("13", "N"), Err::CouponOpen},
      {"programming with a coupon open", {open}, Cmd("36", "S"), Err::CouponOpen},
      {"non-fiscal item in a fiscal coupon",
       {open, SellCoffee()},
       Cmd("07", "01000000001000" + Spaces(40)),
       Err::NotAllowed},
      {"non-fiscal item without a receipt", {}, Cmd("07", "01000000001000" + Spaces(40)), Err::CouponNotOpen},
      {"text into a fiscal coupon", {open}, Cmd("08", "0" + Spaces(40)), Err::CouponOpen},
      {"end a report that is not open", {}, Cmd("08"), Err::CouponNotOpen},
      {"confirm with nothing waiting", {}, Cmd("41", "S"), Err::NotAllowed},
      {"authenticate with no document", {}, Cmd("20", "0N" + Spaces(15) + " N" + Spaces(20)), Err::NotAllowed},
      {"bound receipt for a coupon not yet made",
       {},
       Cmd("19",
           "00"
           "9999"
           "01" +
               Spaces(20) + "01"),
       Err::BadValue},
      {"receipt with letters in its C.O.O.",
       {},
       Cmd("19",
           "00"
           "12AB"
           "01" +
               Spaces(20) + "01"),
       Err::BadLayout},
  };
  // A new printer for each case keeps one case's state out of the next.
  for (const StateCase& c : cases) {
    EmulatedPrinter printer(test::EmptyMemory());
    for (const std::string& command : c.before) printer.Handle(command);
    EXPECT_EQ(printer.Handle(c.command), ErrorReply(c.expected)) << c.name;
  }
}

TEST(EmulatedCoupon, ErrorRepliesCarryTheTableMessageInCp1252) {
  // Built without test::EmptyMemory(), yet it still refuses a sale with no coupon open.
  EmulatedPrinter printer;
  // The expected message is converted with Cp1252FromUtf8, so the reply holds CP1252 bytes rather
  // than UTF-8.
  EXPECT_EQ(printer.Handle(SellCoffee()), ".-0004" + Cp1252FromUtf8("Cupom não aberto") + "}");
  EXPECT_EQ(printer.Handle(Cmd("++")), ".-0014" + Cp1252FromUtf8("Não há leitura em andamento") + "}");
}

TEST(EmulatedCoupon, CancelsTheOpenCouponOrTheLastOne) {
  EmulatedPrinter printer(test::EmptyMemory());
  printer.Handle(Cmd("17", Spaces(20)));
  printer.Handle(SellCoffee());
  // Cancelling the open coupon reports its number, 1, and its subtotal, and leaves no coupon open.
  EXPECT_EQ(printer.Handle(Cmd("05")), ".+0000000001000000246912}");
  EXPECT_FALSE(printer.CouponOpen());
  EXPECT_EQ(Code(printer.Handle(Cmd("05"))), "0009");

  printer.Handle(Cmd("17", Spaces(20)));
  printer.Handle(SellCoffee());
  printer.Handle(Cmd("10", "01000000246912"));
  printer.Handle(Cmd("12"));
  // With nothing open, 05 cancels the last coupon closed, number 2.
  EXPECT_EQ(printer.Handle(Cmd("05")), ".+0000000002000000246912}");
  // Two coupons sold, both cancelled: the net sale of the day is nothing.
  EXPECT_EQ(printer.Handle(Cmd("27", "1")), ".+000000000000493824}");
  EXPECT_EQ(printer.Handle(Cmd("27", "5")), ".+000000000000000000}");
}

TEST(EmulatedCoupon, NonFiscalReceiptsAndReports) {
  EmulatedPrinter printer(test::EmptyMemory());
  // Not bound: accumulators (legend 01 is programmed), total, close.
  EXPECT_EQ(printer.Handle(Cmd("19", "00")), ".+0000000001}");
  EXPECT_EQ(printer.Handle(Cmd("07", "01000000005000" + Pad("TROCO", 40))), ".+0000000000005000}");
  // Legend 09 is refused, while legend 01 is accepted above.
  EXPECT_EQ(Code(printer.Handle(Cmd("07", "09000000005000" + Spaces(40)))), "0010");
  // Closing before any payment is refused.
  EXPECT_EQ(Code(printer.Handle(Cmd("12"))), "0006");
  printer.Handle(Cmd("10", "01000000005000"));
  EXPECT_EQ(printer.Handle(Cmd("12")), ".+0000000001}");
  // Accumulator 6 holds the 50,00 taken by the receipt.
  EXPECT_EQ(printer.Handle(Cmd("27", "6")), ".+000000000000005000}");

  // Bound to coupon 1: text lines, then 12 closes it.
  EXPECT_EQ(printer.Handle(Cmd("19",
                               "00"
                               "1   "
                               "01" +
                                   Spaces(20) + "03")),
            ".+0000000002}");
  EXPECT_EQ(printer.Handle(Cmd("28", "A")), ".+00003000002}");
  EXPECT_EQ(printer.Handle(Cmd("08", "1" + Pad("PARCELA 1/3", 40))), ".+0000}");
  EXPECT_EQ(printer.Handle(Cmd("12")), ".+0000000002}");

  // 08 with nothing open opens a management report; 08 without text ends it.
  EXPECT_EQ(printer.Handle(Cmd("08", "0" + Pad("RELATORIO", 40))), ".+0000}");
  EXPECT_EQ(printer.Handle(Cmd("28", "A")), ".+00004000003}");
  EXPECT_EQ(printer.Handle(Cmd("08")), ".+0000}");
  EXPECT_FALSE(printer.CouponOpen());
}

TEST(EmulatedCoupon, AuthenticationFollowsAClosedDocument) {
  EmulatedPrinter printer(test::EmptyMemory());
  // The authentication command, reused for the printer below that has no sheet in place.
  const std::string authenticate = Cmd("20", "0N" + Spaces(15) + " N" + Spaces(20));
  printer.Handle(Cmd("17", Spaces(20)));
  printer.Handle(SellCoffee());
  printer.Handle(Cmd("10", "02000000246912"));
  printer.Handle(Cmd("12"));
  // Before any authentication, 26 has nothing to repeat and is refused.
  EXPECT_EQ(Code(printer.Handle(Cmd("26"))), "0019");  // nothing to repeat yet
  EXPECT_EQ(printer.Handle(authenticate), ".+000001}");
  // Each repeat raises the count in the reply, from 000001 to 000002.
  EXPECT_EQ(printer.Handle(Cmd("26")), ".+000002}");

  PrinterOptions noSheet = test::EmptyMemory();
  // With documentInPlace false, the same authentication is refused with 0017.
  noSheet.documentInPlace = false;
  EmulatedPrinter empty(noSheet);
  EXPECT_EQ(Code(empty.Handle(authenticate)), "0017");
}

}  // namespace
}  // namespace ecf::emu
