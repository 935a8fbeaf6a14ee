// The serial transport against a scripted peer on a pseudo-terminal: how a
// reply is recognised, cut, kept apart from the next one, and what silence,
// a missing "}" and a vanished device give.
#include <QElapsedTimer>
#include <QSerialPort>
#include <cerrno>
#include <gtest/gtest.h>

#include "platform/serial/port_errors.h"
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
  EXPECT_NE(setup.line.LastError().find("sem resposta em 1 s"), std::string::npos) << setup.line.LastError();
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
  EXPECT_NE(setup.line.LastError().find("14 caracteres chegaram"), std::string::npos) << setup.line.LastError();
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

TEST(SerialLine, ASilentPrinterRunsTheWaitPumpThroughTheTimeOut) {
  LineOnPeer setup([](const std::string&) { return Chunks{}; });
  int pumped = 0;
  QElapsedTimer clock;
  std::vector<qint64> at;
  SetWaitPump([&] {
    ++pumped;
    at.push_back(clock.elapsed());
  });
  clock.start();
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  SetWaitPump(nullptr);
  EXPECT_EQ(reply.status, ReplyStatus::Silent);
  EXPECT_GE(clock.elapsed(), 1000);  // the whole time-out, not cut short by the slices
  EXPECT_LT(clock.elapsed(), kBoundMs);
  // About every 50 ms over the second: no stretch left without a pump.
  ASSERT_GE(pumped, 10);
  EXPECT_LT(at.front(), 500);
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i] - at[i - 1], 500) << i;
  EXPECT_NE(setup.line.LastError().find("sem resposta em 1 s"), std::string::npos) << setup.line.LastError();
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
  EXPECT_NE(setup.line.LastError().find("foi desconectado"), std::string::npos) << setup.line.LastError();
  EXPECT_LT(clock.elapsed(), kBoundMs);
  // And it stays a clear error afterwards.
  EXPECT_FALSE(setup.line.IsOpen());
  EXPECT_EQ(setup.line.Exchange(kCommand, LineHandshake::XonXoff).status, ReplyStatus::Failed);
  EXPECT_NE(setup.line.LastError().find("abra a porta de novo"), std::string::npos) << setup.line.LastError();
}

// The wait for a reply ends as soon as the device goes: a read path that
// missed the hang-up would wait out the whole time-out and call it silence.
TEST(SerialLine, DeviceThatGoesAwayWhileTheReplyIsAwaitedEndsTheWait) {
  LineOnPeer setup([](const std::string&) { return Chunks{}; });
  setup.line.SetTimeoutSeconds(30);
  ASSERT_TRUE(setup.line.Send(kCommand, LineHandshake::DsrDtr)) << setup.line.LastError();
  ASSERT_TRUE(setup.peer.WaitForCommands(1, 5s));
  setup.peer.Hangup();
  QElapsedTimer clock;
  clock.start();
  const LineReply reply = setup.line.Receive();
  EXPECT_EQ(reply.status, ReplyStatus::Failed);
  EXPECT_NE(setup.line.LastError().find("foi desconectado"), std::string::npos) << setup.line.LastError();
  EXPECT_LT(clock.elapsed(), kBoundMs);
  EXPECT_FALSE(setup.line.IsOpen());
}

TEST(SerialLine, MissingDeviceCannotBeOpenedAndSaysWhy) {
  SerialLine line;
  EXPECT_FALSE(line.Open("/dev/no-such-printer"));
  // The Portuguese line, then the system's own text as the detail.
  const std::string line1 = "dispositivo /dev/no-such-printer não encontrado (";
  EXPECT_EQ(line.LastError().substr(0, line1.size()), line1) << line.LastError();
  EXPECT_GT(line.LastError().size(), line1.size() + 1);
  EXPECT_EQ(line.Exchange(kCommand, LineHandshake::DsrDtr).status, ReplyStatus::Failed);
  EXPECT_EQ(line.LastError(), "nenhuma porta está aberta");
}

// Each known cause of a port that cannot be opened in its own Portuguese
// line: on real devices where the machine has them, else from the table.
TEST(SerialLine, EachCauseOfAFailedOpenHasItsOwnLine) {
  SerialLine notSerial;
  EXPECT_FALSE(notSerial.Open("/dev/null"));
  EXPECT_EQ(notSerial.LastError().rfind("/dev/null não é um dispositivo serial", 0), 0u) << notSerial.LastError();

  LineOnPeer setup([](const std::string&) { return Chunks{".+0000OK}"}; });
  SerialLine second;  // the same device, already open and locked by the first line
  EXPECT_FALSE(second.Open(setup.peer.DevicePath()));
  EXPECT_NE(second.LastError().find("está ocupado ou bloqueado por outro programa"), std::string::npos)
      << second.LastError();

  struct Case {
    QSerialPort::SerialPortError qt;
    int system;
    PortTrouble trouble;
  };
  const Case cases[] = {
      {QSerialPort::DeviceNotFoundError, ENOENT, PortTrouble::NotFound},
      {QSerialPort::PermissionError, EACCES, PortTrouble::PermissionDenied},
      {QSerialPort::PermissionError, EBUSY, PortTrouble::Busy},
      {QSerialPort::PermissionError, ENOENT, PortTrouble::Busy},  // the device's lock file, held elsewhere
      {QSerialPort::PermissionError, 0, PortTrouble::Busy},
      {QSerialPort::OpenError, ENOENT, PortTrouble::NotFound},
      {QSerialPort::ResourceError, EIO, PortTrouble::WentAway},
      {QSerialPort::UnsupportedOperationError, ENOTTY, PortTrouble::NotSerial},
      {QSerialPort::UnknownError, ENOTTY, PortTrouble::NotSerial},  // the errno knows better
      {QSerialPort::UnknownError, 0, PortTrouble::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyPortError(c.qt, c.system), c.trouble) << c.qt << " " << c.system;
  EXPECT_EQ(PortErrorMessage(PortTrouble::PermissionDenied, "/dev/ttyS0", "Permission denied"),
            "sem permissão para abrir /dev/ttyS0: o usuário precisa pertencer ao grupo dialout (Permission denied)");
  EXPECT_EQ(PortErrorMessage(PortTrouble::Other, "/dev/ttyS0", ""), "não foi possível abrir /dev/ttyS0");
}

}  // namespace
}  // namespace ecf::serial
