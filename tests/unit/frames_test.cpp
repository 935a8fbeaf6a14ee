#include <gtest/gtest.h>

#include "protocol/frames.h"

namespace ecf {
namespace {

struct ParseCase {
  std::string reply;
  ReplyClass kind;
  std::string text;
};

TEST(ParseReply, ClassifiesAndExtractsPayload) {
  const std::string longPayload(190, 'x');
  const std::vector<ParseCase> cases = {
      {".-0000AB}", ReplyClass::Error, "   AB"},
      {".x0000AB}", ReplyClass::Success, "   AB"},
      {".]0000FIM}", ReplyClass::EndOfReading, ".]0000FIM}"},
      {"x", ReplyClass::Success, "   "},
      {"", ReplyClass::Success, "   "},
      {".+0000ABC", ReplyClass::Success, "   "},  // no "}": empty payload
      // No "." : the payload starts at position 6 and keeps length B - 7.
      {"ab+0000XY}", ReplyClass::Success, "   00X"},
      // P = 2: the run takes in the "}" itself.
      {"a.+0000XY}", ReplyClass::Success, "   XY}"},
      // P = 3: and the characters after it, as far as the reply reaches.
      {"ab.+0000XY}zz", ReplyClass::Success, "   XY}z"},
      // A line longer than 128 characters keeps its whole payload.
      {".+0000" + longPayload + "}", ReplyClass::Success, "   " + longPayload},
  };
  for (const auto& c : cases) {
    const ParsedReply parsed = ParseReply(c.reply);
    EXPECT_EQ(parsed.kind, c.kind) << c.reply;
    EXPECT_EQ(parsed.text, c.text) << c.reply;
  }
}

TEST(Frames, FixedTextsAndCaptureForms) {
  const std::string esc(1, kEsc);
  EXPECT_EQ(InterruptCommand(), esc + ".41N}");
  EXPECT_EQ(NextLineCommand(), esc + ".++}");
  EXPECT_EQ(CaptureLeituraX(), esc + ".13#}");
  EXPECT_EQ(CaptureByReductions("0001", "0100"), esc + ".1500010100#}");
  EXPECT_EQ(CaptureByDates("010223", "280223"), esc + ".16010223280223#}");
  EXPECT_EQ(CommandFrame("05", ""), esc + ".05}");
}

TEST(Frames, CommandBufferLimitIsFiveHundredTwelve) {
  EXPECT_TRUE(FitsCommandBuffer(std::string(512, 'a')));
  EXPECT_TRUE(FitsCommandBuffer(std::string(300, 'a'), std::string(212, 'b')));
  EXPECT_FALSE(FitsCommandBuffer(std::string(300, 'a'), std::string(213, 'b')));
}

}  // namespace
}  // namespace ecf
