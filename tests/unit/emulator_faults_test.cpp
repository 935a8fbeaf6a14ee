/*
 * Checks the emulated printer's fault modes: ParseFault turns a mode's text into a Faults field,
 * and an EmulatedPrinter built with those Faults spoils or withholds its replies. Each test builds
 * a fresh printer with one mode set. It then compares that printer's replies with a plain
 * printer's, with ErrorReply or with the reading-reply helpers. A change to how a fault alters or
 * holds back a reply therefore shows up here.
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

// Only lower-case mode names, and line numbers from 1 that fit, are accepted; an empty text, a
// missing or non-numeric number, zero, a negative and a too-large number are all refused.
TEST(EmulatedFaults, ParseFaultTakesTheKnownModesOnly) {
  struct Case {
    std::string text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"silent", true},
      {"garbage", true},
      {"no-brace", true},
      {"overlong", true},
      {"error-at=3", true},
      {"drop-at=12", true},
      {"Silent", false},
      {"", false},
      {"error-at=", false},
      {"error-at=0", false},
      {"drop-at=x", false},
      {"drop-at=-1", false},
      {"error-at=99999999999", false},
      {"nobrace", false},
  };
  // A fresh Faults for each case, so one accepted mode cannot carry into the next.
  for (const Case& c : cases) {
    Faults faults;
    EXPECT_EQ(ParseFault(c.text, faults), c.ok) << c.text;
  }
  // Calls on the same Faults add up: each sets its own field and leaves the others as they were,
  // so silent stays false.
  Faults faults;
  ASSERT_TRUE(ParseFault("error-at=3", faults));
  ASSERT_TRUE(ParseFault("drop-at=12", faults));
  ASSERT_TRUE(ParseFault("no-brace", faults));
  EXPECT_EQ(faults.errorAtLine, 3);
  EXPECT_EQ(faults.dropAtLine, 12);
  EXPECT_TRUE(faults.noBrace);
  EXPECT_FALSE(faults.silent);
}

// Silent withholds every reply, the unknown 99 included, yet command 17 still takes effect, as
// CouponOpen shows.
TEST(EmulatedFaults, SilentAnswersNothingButStillActs) {
  Faults faults;
  faults.silent = true;
  EmulatedPrinter printer(faults);
  EXPECT_EQ(printer.Handle(Cmd("17", test::Spaces(20))), std::nullopt);
  EXPECT_TRUE(printer.CouponOpen());
  EXPECT_EQ(printer.Handle(Cmd("99")), std::nullopt);
}

TEST(EmulatedFaults, SpoiledRepliesHaveTheAdvertisedShape) {
  EmulatedPrinter plain;
  const std::string reply = *plain.Handle(Cmd("21"));
  ASSERT_EQ(reply, ".+0000}");

  Faults garbage;
  garbage.garbage = true;
  const std::string noise = *EmulatedPrinter(garbage).Handle(Cmd("21"));
  // The noise keeps the closing brace but has no dot and neither of the two control characters.
  // Its second character is neither of those that mark an error or the end of a reading in other
  // replies.
  EXPECT_EQ(noise.back(), '}');
  EXPECT_EQ(noise.find('.'), std::string::npos);
  EXPECT_EQ(noise.find_first_of("\x11\x13"), std::string::npos);
  EXPECT_NE(noise[1], '-');
  EXPECT_NE(noise[1], ']');

  Faults noBrace;
  noBrace.noBrace = true;
  // Without the brace, both an ok reply and an error reply lose only their last character.
  EXPECT_EQ(EmulatedPrinter(noBrace).Handle(Cmd("21")), ".+0000");
  EXPECT_EQ(EmulatedPrinter(noBrace).Handle(Cmd("99")),
            ErrorReply(Err::UnknownCommand).substr(0, ErrorReply(Err::UnknownCommand).size() - 1));

  Faults overlong;
  overlong.overlong = true;
  const std::string longReply = *EmulatedPrinter(overlong).Handle(Cmd("21"));
  // An overlong reply starts like the true one and has a single brace, at its very end.
  EXPECT_EQ(longReply.size(), kOverlongReplyChars);
  EXPECT_EQ(longReply.substr(0, 6), ".+0000");
  EXPECT_EQ(longReply.find('}'), kOverlongReplyChars - 1);
}

// The reading of reductions 1 to 3: six lines and "]".
std::vector<std::optional<std::string>> Follow(EmulatedPrinter& printer, int requests) {
  // The start reply comes first, so the vector holds requests + 1 entries and entry i is reply
  // line i + 1.
  std::vector<std::optional<std::string>> replies = {printer.Handle(CaptureByReductions("0001", "0003"))};
  for (int i = 0; i < requests; ++i) replies.push_back(printer.Handle(NextLineCommand()));
  return replies;
}

TEST(EmulatedFaults, ErrorAtLineReplacesThatLineOnly) {
  EmulatedPrinter reference;
  const auto expected = Follow(reference, 6);
  ASSERT_EQ(expected.back(), ".]0000}");

  Faults faults;
  faults.errorAtLine = 3;
  EmulatedPrinter printer(faults);
  const auto got = Follow(printer, 6);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // Line numbers count the start reply as 1, so errorAtLine 3 is index 2; the reading goes on
    // after it, and the later lines still match the reference.
    if (i == 2)
      EXPECT_EQ(got[i], ErrorReply(Err::ReadFault));
    else
      EXPECT_EQ(got[i], expected[i]) << i;
  }

  faults.errorAtLine = 1;  // the reply to the start command
  EmulatedPrinter atStart(faults);
  // Even with its reply replaced, the start command begins the reading: the interrupt gets the
  // end-of-reading reply rather than the plain one.
  EXPECT_EQ(atStart.Handle(CaptureByReductions("0001", "0003")), ErrorReply(Err::ReadFault));
  EXPECT_EQ(atStart.Handle(InterruptCommand()), EndOfReadingReply());
}

TEST(EmulatedFaults, DropAtLineWithholdsEveryReplyFromThere) {
  Faults faults;
  faults.dropAtLine = 3;
  EmulatedPrinter printer(faults);
  const auto got = Follow(printer, 6);
  // dropAtLine 3 lets replies 1 and 2 through and withholds all later ones, while the reading
  // itself keeps running.
  EXPECT_TRUE(got[0] && got[1]);
  for (size_t i = 2; i < got.size(); ++i) EXPECT_EQ(got[i], std::nullopt) << i;
  EXPECT_TRUE(printer.ReadingRunning());
  EXPECT_EQ(printer.Handle(InterruptCommand()), EndOfReadingReply());
  EXPECT_FALSE(printer.ReadingRunning());
  EXPECT_EQ(printer.Handle(Cmd("21")), ".+0000}");  // outside a reading it answers again

  faults.dropAtLine = 7;  // the "]" reply of a six-line reading
  EmulatedPrinter atEnd(faults);
  const auto end = Follow(atEnd, 6);
  // A six-line reading gives seven replies, and only the last, index 6, is withheld.
  EXPECT_TRUE(end[5].has_value());
  EXPECT_EQ(end[6], std::nullopt);
}

}  // namespace
}  // namespace ecf::emu
