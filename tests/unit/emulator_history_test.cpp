// The emulated printer's history of commands received: bounded in entries and
// in bytes, the oldest let go first, the newest always there.
#include <gtest/gtest.h>

#include <string>

#include "emulator/printer.h"
#include "tests/unit/emulator_test_support.h"

namespace ecf::emu {
namespace {

using test::Cmd;

// Command i, numbered in its body so that the order can be checked; `width`
// characters of body.
std::string Numbered(std::size_t i, std::size_t width) {
  std::string body = std::to_string(i);
  body.insert(0, width - body.size(), '0');
  return Cmd("99", body);
}

std::size_t Bytes(const std::vector<std::string>& commands) {
  std::size_t bytes = 0;
  for (const std::string& c : commands) bytes += c.size();
  return bytes;
}

// The history is the newest commands, in order, with no gap.
void ExpectNewestInOrder(const std::vector<std::string>& history, std::size_t sent, std::size_t width) {
  ASSERT_FALSE(history.empty());
  const std::size_t first = sent - history.size();
  for (std::size_t k = 0; k < history.size(); ++k) ASSERT_EQ(history[k], Numbered(first + k, width)) << k;
}

TEST(EmulatorHistory, LongCommandsAreBoundedInBytes) {
  EmulatedPrinter printer;
  constexpr std::size_t kWidth = 500;
  const std::size_t sent = 3 * kReceivedKeptBytes / (kWidth + 4);  // three times the bound
  for (std::size_t i = 0; i < sent; ++i) printer.Handle(Numbered(i, kWidth));
  EXPECT_LE(Bytes(printer.Received()), kReceivedKeptBytes);
  EXPECT_GE(Bytes(printer.Received()), kReceivedKeptBytes / 2 - kWidth - 4);
  ExpectNewestInOrder(printer.Received(), sent, kWidth);
  // A copy carries the count on: it is bounded the same way.
  EmulatedPrinter copy(printer);
  for (std::size_t i = sent; i < 2 * sent; ++i) copy.Handle(Numbered(i, kWidth));
  EXPECT_LE(Bytes(copy.Received()), kReceivedKeptBytes);
  ExpectNewestInOrder(copy.Received(), 2 * sent, kWidth);
}

TEST(EmulatorHistory, ShortCommandsAreBoundedInEntries) {
  EmulatedPrinter printer;
  const std::size_t sent = kReceivedKeptCommands + kReceivedKeptCommands / 2 + 7;
  for (std::size_t i = 0; i < sent; ++i) printer.Handle(Numbered(i, 6));
  EXPECT_LE(printer.Received().size(), kReceivedKeptCommands);
  EXPECT_GE(printer.Received().size(), kReceivedKeptCommands / 2);
  ExpectNewestInOrder(printer.Received(), sent, 6);
}

TEST(EmulatorHistory, OneCommandOverTheBoundIsStillKept) {
  EmulatedPrinter printer;
  printer.Handle(Cmd("21"));
  const std::string huge = Cmd("99", std::string(kReceivedKeptBytes + 10, '1'));
  printer.Handle(huge);
  ASSERT_EQ(printer.Received().size(), 1u);
  EXPECT_EQ(printer.Received().back(), huge);
}

}  // namespace
}  // namespace ecf::emu
