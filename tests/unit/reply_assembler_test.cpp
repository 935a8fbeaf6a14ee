// The reply assembler: where a reply ends, what of it is kept, and what is
// left for the caller, whatever the pieces the line delivers it in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/serial/reply_assembler.h"

namespace ecf::serial {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> pieces;  // as the line delivers them
  std::string text;                 // what the reply keeps
  // Characters received past the 255 kept, up to and including the closing brace.
  std::size_t dropped;
  bool complete;
  // The tail of each piece past what Feed took, appended in order.
  std::string left;  // bytes of the pieces not taken
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(ReplyAssembler, EndsAtTheFirstBraceAndKeepsAtMost255) {
  // 6 + 293 + 1 = 300. Keeping 255 drops the other 45, the brace among them.
  const std::string over = ".+0000" + Repeat('x', 293) + "}";  // 300 characters
  const Case cases[] = {
      {"whole reply", {".+0000OK}"}, ".+0000OK}", 0, true, ""},
      {"bytes behind the brace are left", {".+0000one}stale}"}, ".+0000one}", 0, true, "stale}"},
      {"pieces", {".+00", "00ab", "c}.+"}, ".+0000abc}", 0, true, ".+"},
      {"brace alone", {".+0000", "}", "x"}, ".+0000}", 0, true, "x"},
      {"no brace yet", {".+0000no", " brace"}, ".+0000no brace", 0, false, ""},
      {"exactly 255 with its brace", {Repeat('a', 254) + "}z"}, Repeat('a', 254) + "}", 0, true, "z"},
      {"256 with its brace", {Repeat('a', 255) + "}"}, Repeat('a', 255), 1, true, ""},
      {"over-long, cut inside a piece",
       {over.substr(0, 200), over.substr(200) + "next"},
       over.substr(0, 255),
       45,
       true,
       "next"},
      {"over-long, cut between pieces",
       {over.substr(0, 255), over.substr(255, 5), over.substr(260)},
       over.substr(0, 255),
       45,
       true,
       ""},
      {"over-long without a brace", {Repeat('y', 250), Repeat('y', 20)}, Repeat('y', 255), 15, false, ""},
      {"empty pieces", {"", ".+0000}", ""}, ".+0000}", 0, true, ""},
  };
  for (const Case& c : cases) {
    ReplyAssembler assembler;
    std::string left;
    for (const std::string& piece : c.pieces) {
      // Feed returns how many bytes of the piece it took. It stops after the first closing brace,
      // so the bytes behind it belong to the next reply.
      const std::size_t taken = assembler.Feed(piece);
      ASSERT_LE(taken, piece.size()) << c.name;
      left += piece.substr(taken);
    }
    EXPECT_EQ(assembler.Text(), c.text) << c.name;
    EXPECT_EQ(assembler.DroppedChars(), c.dropped) << c.name;
    // Every byte taken, up to and including the brace, is either kept or dropped.
    EXPECT_EQ(assembler.ReceivedChars(), c.text.size() + c.dropped) << c.name;
    EXPECT_EQ(assembler.Complete(), c.complete) << c.name;
    EXPECT_EQ(left, c.left) << c.name;
  }
}

TEST(ReplyAssembler, ResetStartsTheNextReplyAfresh) {
  ReplyAssembler assembler;
  // 301 characters with the brace: complete, with 46 dropped.
  assembler.Feed(Repeat('a', 300) + "}");
  ASSERT_TRUE(assembler.Complete());
  assembler.Reset();
  EXPECT_FALSE(assembler.Complete());
  EXPECT_EQ(assembler.ReceivedChars(), 0u);
  // The ten characters of ".+0000two}" are taken and "x" is left, with none of the earlier reply's
  // counts carried over.
  EXPECT_EQ(assembler.Feed(".+0000two}x"), 10u);
  EXPECT_EQ(assembler.Text(), ".+0000two}");
  EXPECT_EQ(assembler.DroppedChars(), 0u);
}

}  // namespace
}  // namespace ecf::serial
