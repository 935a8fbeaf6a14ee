// The serial links the tests and the benchmarks stand behind the bench: the
// reply area they fill, the script the fake answers from, what both record,
// and that the watching link hands back all its inner link says (a link that
// kept the reply status to itself had a benchmark run on the wrong status).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/frames.h"
#include "tests/support/fake_links.h"

namespace ecf::test {
namespace {

// Reads a reply area the way FillReplyArea lays it out: a length byte, then that many characters
// from the next byte on. An area[0] of 7 gives the seven bytes area[1] to area[7].
std::string AreaText(const unsigned char* area) {
  return std::string(reinterpret_cast<const char*>(area + 1), area[0]);
}

// The length is one byte, so the kept text is the reply cut to 255 characters: 256 and 600 both
// keep 255. The guard bytes after the area must stay untouched.
TEST(FillReplyArea, LengthByteThenTheReplyCutAt255) {
  struct Case {
    std::size_t size;
    std::size_t kept;
  };
  for (const Case c : {Case{0, 0}, Case{7, 7}, Case{255, 255}, Case{256, 255}, Case{600, 255}}) {
    SCOPED_TRACE(c.size);
    std::string reply(c.size, 'x');
    // The letters cycle from a to z, so a copy that is shifted or cut in the wrong place no longer
    // equals the prefix of the reply.
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<char>('a' + i % 26);
    std::vector<unsigned char> area(kReplyAreaBytes + 8, 0xEE);  // a guard after the area
    FillReplyArea(reply, area.data());
    EXPECT_EQ(area[0], c.kept);
    EXPECT_EQ(AreaText(area.data()), reply.substr(0, c.kept));
    for (std::size_t i = kReplyAreaBytes; i < area.size(); ++i)
      EXPECT_EQ(area[i], 0xEE) << "written past the area at " << i;
  }
  FillReplyArea("x", nullptr);  // a null area is left alone
}

// The script in replies is used up in order, and its empty entry gives an empty area. Once it runs
// out, every exchange answers with reply. Both exchange kinds draw from the one script and record
// into the one commands list.
TEST(FakeSerialLink, AnswersFromItsScriptThenWithItsReply) {
  FakeSerialLink link;
  link.replies = {".+0000A}", "", ".-0001}"};
  link.reply = ".]0000}";
  unsigned char area[kReplyAreaBytes];
  std::vector<std::string> answers;
  // Even turns use the DSR/DTS exchange and odd turns use XON/XOFF, so the recorded order d, x, d,
  // x, d shows that the two share one script.
  for (int i = 0; i < 5; ++i) {
    if (i % 2)
      link.ExchangeXonXoff("x", area);
    else
      link.ExchangeDsrDts("d", area);
    answers.push_back(AreaText(area));
  }
  EXPECT_EQ(answers, (std::vector<std::string>{".+0000A}", "", ".-0001}", ".]0000}", ".]0000}"}));
  EXPECT_EQ(link.commands, (std::vector<std::string>{"d", "x", "d", "x", "d"}));
}

// calls logs every port call as text ("open port timeout", "dsr command", "close port", "xon
// command"). opened lists each port asked for, and commands holds only what was exchanged.
TEST(FakeSerialLink, RecordsEveryCallAndTheOpenPort) {
  FakeSerialLink link;
  unsigned char area[kReplyAreaBytes];
  EXPECT_TRUE(link.OpenPort(2, 5));
  EXPECT_EQ(link.openPort, 2);
  link.ExchangeDsrDts("\x1b.23}", area);
  link.ClosePort(3);  // another port: the open one stays
  EXPECT_EQ(link.openPort, 2);
  link.ClosePort(2);
  EXPECT_EQ(link.openPort, 0);
  // A failed open leaves openPort at 0, yet its timeout, its port in opened and its line in calls
  // are still recorded.
  link.openSucceeds = false;
  EXPECT_FALSE(link.OpenPort(4, 12));
  EXPECT_EQ(link.openPort, 0);
  EXPECT_EQ(link.lastTimeout, 12);
  link.ExchangeXonXoff("\x1b.05}", area);
  EXPECT_EQ(link.calls,
            (std::vector<std::string>{"open 2 5", "dsr \x1b.23}", "close 3", "close 2", "open 4 12", "xon \x1b.05}"}));
  EXPECT_EQ(link.opened, (std::vector<int>{2, 4}));
  EXPECT_EQ(link.commands, (std::vector<std::string>{"\x1b.23}", "\x1b.05}"}));
}

// duringExchange runs once the command is recorded (commands.size() is 1) but before the area is
// filled, so it reads an empty text. afterExchange gets the command and sees the reply already in
// place.
TEST(FakeSerialLink, HooksRunDuringAndAfterTheExchange) {
  FakeSerialLink link;
  link.reply = ".+0000}";
  // Zeroed so that the length byte reads 0 while the exchange is under way.
  unsigned char area[kReplyAreaBytes] = {};
  std::vector<std::string> seen;
  link.duringExchange = [&] {
    seen.push_back("during: " + std::to_string(link.commands.size()) + " " + AreaText(area));
  };
  link.afterExchange = [&](const std::string& command) { seen.push_back("after " + command + ": " + AreaText(area)); };
  link.ExchangeDsrDts("c", area);
  EXPECT_EQ(seen, (std::vector<std::string>{"during: 1 ", "after c: .+0000}"}));
}

// What the fake is told to say, the watcher hands on unchanged.
TEST(WatchedSerialLink, HandsBackAllItsInnerLinkSays) {
  // The fake is told what to say only after the watcher is built, so each answer below must be
  // read from the fake when asked, not taken at construction.
  FakeSerialLink inner;
  WatchedSerialLink link(inner);
  inner.error = "o dispositivo /dev/ttyUSB0 foi desconectado";
  inner.devices = {{1, "/dev/ttyUSB0"}};
  inner.gone = {1};
  inner.reply = ".+0000OK}";
  for (const LinkReplyStatus status : {LinkReplyStatus::Complete, LinkReplyStatus::Overlong, LinkReplyStatus::Silent,
                                       LinkReplyStatus::Unterminated, LinkReplyStatus::Gone, LinkReplyStatus::Failed}) {
    inner.status = status;
    EXPECT_EQ(link.LastReplyStatus(), status);
  }
  EXPECT_EQ(link.LastError(), inner.error);
  EXPECT_EQ(link.DeviceOf(1), "/dev/ttyUSB0");
  EXPECT_EQ(link.DeviceOf(2), "");
  EXPECT_TRUE(link.DeviceGone(1));
  EXPECT_FALSE(link.DeviceGone(2));

  inner.openSucceeds = false;
  EXPECT_FALSE(link.OpenPort(3, 7));
  inner.openSucceeds = true;
  EXPECT_TRUE(link.OpenPort(1, 5));
  unsigned char area[kReplyAreaBytes];
  link.ExchangeXonXoff("\x1b.23}", area);
  EXPECT_EQ(AreaText(area), ".+0000OK}");
  link.ClosePort(1);
  // Each call reached the inner link as it was made, and is recorded on both.
  const std::vector<std::string> calls = {"open 3 7", "open 1 5", "xon \x1b.23}", "close 1"};
  EXPECT_EQ(inner.calls, calls);
  EXPECT_EQ(link.calls, calls);
  // opened keeps the failed port 3 as well as port 1. Closing port 1 brings openPort back to 0.
  EXPECT_EQ(link.opened, (std::vector<int>{3, 1}));
  EXPECT_EQ(link.openPort, 0);
}

// afterLineRequest fires only for next-line exchanges, with the running count. It fires only after
// afterExchange has seen that exchange's answer.
TEST(WatchedSerialLink, CountsLineRequestsAfterTheyAreAnswered) {
  FakeSerialLink inner;
  inner.replies = {".+0000L1}", ".+0000L2}", ".]0000}"};
  WatchedSerialLink link(inner);
  unsigned char area[kReplyAreaBytes];
  std::vector<std::string> seen;
  link.afterExchange = [&](const std::string& command) { seen.push_back(command + " " + AreaText(area)); };
  link.afterLineRequest = [&](int requests) { seen.push_back("line request " + std::to_string(requests)); };
  // This command ends in "#", which starts a reading; it is answered but not counted, so the two
  // next-line requests give lineRequests of 2.
  link.ExchangeDsrDts("\x1b.1500010002#}", area);
  link.ExchangeDsrDts(NextLineCommand().c_str(), area);
  link.ExchangeDsrDts(NextLineCommand().c_str(), area);
  EXPECT_EQ(link.lineRequests, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"\x1b.1500010002#} .+0000L1}", NextLineCommand() + " .+0000L2}",
                                            "line request 1", NextLineCommand() + " .]0000}", "line request 2"}));
}

// Off, nothing is kept: a benchmark's memory is the window's.
TEST(WatchedSerialLink, KeepsNothingWhenNotRecording) {
  // With recording off, the hooks still run and the inner link still logs each call; only the
  // watcher's own calls, commands and opened stay empty.
  FakeSerialLink inner;
  WatchedSerialLink link(inner);
  link.recording = false;
  int exchanges = 0;
  link.afterExchange = [&](const std::string&) { ++exchanges; };
  unsigned char area[kReplyAreaBytes];
  EXPECT_TRUE(link.OpenPort(1, 5));
  link.ExchangeDsrDts("c", area);
  link.ClosePort(1);
  EXPECT_EQ(exchanges, 1);
  EXPECT_TRUE(link.calls.empty());
  EXPECT_TRUE(link.commands.empty());
  EXPECT_TRUE(link.opened.empty());
  EXPECT_EQ(inner.calls, (std::vector<std::string>{"open 1 5", "dsr c", "close 1"}));
}

}  // namespace
}  // namespace ecf::test
