// The serial transport against a scripted peer on a pseudo-terminal: how a
// reply is recognised, cut, kept apart from the next one, and what silence,
// a missing "}" and a vanished device give.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "platform/serial/serial_line.h"
#include "tests/e2e/scripted_peer.h"

namespace ecf::serial {
namespace {

using namespace std::chrono_literals;
using Chunks = std::vector<std::string>;

const std::string kCommand = "\x1b.++}";
// Generous against a 1 s time-out: what it catches is a wait that does not
// end, or one that runs several time-outs long.
constexpr qint64 kBoundMs = 6000;

struct LineOnPeer {
  explicit LineOnPeer(test::ScriptedPeer::Script script) : peer(std::move(script)) {
    EXPECT_TRUE(peer.Start());
    EXPECT_TRUE(line.Open(peer.DevicePath())) << line.LastError();
    line.SetTimeoutSeconds(1);
  }
  test::ScriptedPeer peer;
  SerialLine line;
};

class BothHandshakes : public testing::TestWithParam<LineHandshake> {};

TEST_P(BothHandshakes, ExchangesOneCommandAndReply) {
  LineOnPeer setup([](const std::string&) { return Chunks{".+0000OK}"}; });
  const LineReply reply = setup.line.Exchange(kCommand, GetParam());
  EXPECT_EQ(reply.status, ReplyStatus::Complete);
  EXPECT_EQ(reply.text, ".+0000OK}");
  EXPECT_EQ(setup.line.LastError(), "");
  EXPECT_EQ(setup.peer.Received(), Chunks{kCommand});
}

INSTANTIATE_TEST_SUITE_P(Modes, BothHandshakes, testing::Values(LineHandshake::DsrDtr, LineHandshake::XonXoff));

TEST(SerialLine, ReplyInPiecesIsReassembledAndEndsAtItsBrace) {
  // A long time-out: the reply must be taken at its "}", not at the time-out.
  LineOnPeer setup([](const std::string&) { return Chunks{".+00", "00ab", "c}"}; });
  setup.line.SetTimeoutSeconds(30);
  QElapsedTimer clock;
  clock.start();
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  EXPECT_EQ(reply.status, ReplyStatus::Complete);
  EXPECT_EQ(reply.text, ".+0000abc}");
  EXPECT_LT(clock.elapsed(), kBoundMs);
}

TEST(SerialLine, BytesAfterTheBraceNeverPassForTheNextReply) {
  int n = 0;
  LineOnPeer setup([&n](const std::string&) {
    ++n;
    return n == 1 ? Chunks{".+0000one}stale}"} : Chunks{".+0000two}"};
  });
  EXPECT_EQ(setup.line.Exchange(kCommand, LineHandshake::DsrDtr).text, ".+0000one}");
  EXPECT_EQ(setup.line.Exchange(kCommand, LineHandshake::DsrDtr).text, ".+0000two}");
}

TEST(SerialLine, ReplyNeverFetchedIsNotTakenForTheNextOne) {
  int n = 0;
  LineOnPeer setup([&n](const std::string&) {
    ++n;
    return Chunks{n == 1 ? ".+0000one}" : ".+0000two}"};
  });
  ASSERT_TRUE(setup.line.Send(kCommand, LineHandshake::DsrDtr));  // its reply is never asked for
  EXPECT_EQ(setup.line.Exchange(kCommand, LineHandshake::DsrDtr).text, ".+0000two}");
  EXPECT_EQ(setup.line.LastError(), "");
}

TEST(SerialLine, SilenceGivesAnEmptyReplyAfterTheTimeOut) {
  LineOnPeer setup([](const std::string&) { return Chunks{}; });
  QElapsedTimer clock;
  clock.start();
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  EXPECT_EQ(reply.status, ReplyStatus::Silent);
  EXPECT_EQ(reply.text, "");
  EXPECT_NE(setup.line.LastError().find("no reply within 1 s"), std::string::npos) << setup.line.LastError();
  EXPECT_LT(clock.elapsed(), kBoundMs);
  ASSERT_TRUE(setup.peer.WaitForCommands(1, 1s));
}

TEST(SerialLine, ReplyWithoutBraceKeepsWhatArrived) {
  LineOnPeer setup([](const std::string&) { return Chunks{".+0000no brace"}; });
  QElapsedTimer clock;
  clock.start();
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::XonXoff);
  EXPECT_EQ(reply.status, ReplyStatus::Unterminated);
  EXPECT_EQ(reply.text, ".+0000no brace");
  EXPECT_NE(setup.line.LastError().find("14 characters arrived"), std::string::npos) << setup.line.LastError();
  EXPECT_LT(clock.elapsed(), kBoundMs);
}

TEST(SerialLine, OverlongReplyIsCutTo255AndConsumedWhole) {
  const std::string overlong = ".+0000" + std::string(293, 'x') + "}";  // 300 characters
  int n = 0;
  LineOnPeer setup([&](const std::string&) {
    ++n;
    // Split so that the cut falls inside a chunk and the "}" comes later.
    return n == 1 ? Chunks{overlong.substr(0, 200), overlong.substr(200)} : Chunks{".+0000next}"};
  });
  const LineReply first = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  EXPECT_EQ(first.status, ReplyStatus::Complete);
  EXPECT_EQ(first.text, overlong.substr(0, 255));
  EXPECT_EQ(first.droppedChars, 45u);
  EXPECT_EQ(setup.line.Exchange(kCommand, LineHandshake::DsrDtr).text, ".+0000next}");
}

TEST(SerialLine, DeviceThatGoesAwayGivesAClearErrorNotAHang) {
  LineOnPeer setup([](const std::string&) { return Chunks{".+0000OK}"}; });
  ASSERT_EQ(setup.line.Exchange(kCommand, LineHandshake::DsrDtr).status, ReplyStatus::Complete);
  const std::string device = setup.peer.DevicePath();
  setup.peer.Hangup();
  setup.line.SetTimeoutSeconds(30);
  QElapsedTimer clock;
  clock.start();
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  EXPECT_EQ(reply.status, ReplyStatus::Failed);
  EXPECT_EQ(reply.text, "");
  EXPECT_NE(setup.line.LastError().find(device), std::string::npos) << setup.line.LastError();
  EXPECT_NE(setup.line.LastError().find("went away"), std::string::npos) << setup.line.LastError();
  EXPECT_LT(clock.elapsed(), kBoundMs);
  // And it stays a clear error afterwards.
  EXPECT_FALSE(setup.line.IsOpen());
  EXPECT_EQ(setup.line.Exchange(kCommand, LineHandshake::XonXoff).status, ReplyStatus::Failed);
  EXPECT_NE(setup.line.LastError().find("open the port again"), std::string::npos) << setup.line.LastError();
}

TEST(SerialLine, MissingDeviceCannotBeOpenedAndSaysWhy) {
  SerialLine line;
  EXPECT_FALSE(line.Open("/dev/no-such-printer"));
  EXPECT_NE(line.LastError().find("cannot open /dev/no-such-printer: "), std::string::npos) << line.LastError();
  EXPECT_GT(line.LastError().size(), std::string("cannot open /dev/no-such-printer: ").size());
  EXPECT_EQ(line.Exchange(kCommand, LineHandshake::DsrDtr).status, ReplyStatus::Failed);
  EXPECT_EQ(line.LastError(), "no port is open");
}

}  // namespace
}  // namespace ecf::serial
