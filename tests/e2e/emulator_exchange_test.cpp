// The bench's and the capture tool's links, on the real serial code, against
// the emulated printer on a pseudo-terminal: a whole fiscal coupon in both
// handshake modes, the 512-character refusal, every fault of a single
// exchange, a device that goes away, and the capture tool's separate send
// and receive.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstring>

#include "commands/clock.h"
#include "platform/klvecf/klvecf_link.h"
#include "protocol/exchange.h"
#include "tests/e2e/emulator_on_pty.h"
#include "commands/compose_actions.h"

namespace ecf::test {
namespace {

// Generous against the time-outs used: catches a wait that never ends.
constexpr qint64 kBoundMs = 8000;

// Composes a command from ecfctl-style actions against a clock fixed at 2024-03-14 10:30:00, so
// any field that takes the date or time comes out the same on every run. A composition that fails
// is recorded as a test failure, but whatever command came out is still returned, so the caller
// goes on.
Composition Composed(const std::string& number, const std::vector<std::string>& actions) {
  SettableClock clock;
  clock.Set(DateTime{2024, 3, 14, 10, 30, 0});
  const ComposeOutcome out = ComposeFromActions(number, actions, clock);
  EXPECT_EQ(out.exitCode, 0) << number << ": " << out.message;
  return out.command;
}

// The frame for command 17 with a field of twenty spaces, written out by hand rather than
// composed.
const std::string kOpenCoupon = std::string(1, kEsc) + ".17" + std::string(20, ' ') + "}";

class FullCoupon : public testing::TestWithParam<HandshakeMode> {};

// Sends the four commands of a coupon in order, each as text plus continuation. The printer must
// receive each pair as one command, answer each with a reply from ".+" to "}", and log exactly one
// line per command, continuation included.
TEST_P(FullCoupon, OpensSellsPaysAndCloses) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  SerialLinkBinding& link = printer.OpenLink();
  ASSERT_TRUE(printer.linkOpen) << link.LastError();
  CommandExchange exchange(link);
  exchange.SetHandshake(GetParam());

  const std::vector<Composition> coupon = {
      Composed("17", {}),
      Composed("01", {"EdCodigo=123", "EdQtde=2", "@EdQtde", "EdUnitario=123456", "@EdUnitario", "EdDescricao=CAFÉ",
                      "EdTributacao=T01"}),
      Composed("10", {"EdCodigo10=01", "EdValor10=500000", "@EdValor10", "+BtAplica10"}),
      // Messages on lines 1 and 6: the sixth travels in the continuation.
      Composed("12", {"Edmsg1=OBRIGADO", "EdMsg6=VOLTE SEMPRE"}),
  };
  ASSERT_FALSE(coupon[3].continuation.empty());
  std::vector<std::string> sent;
  for (const Composition& command : coupon) {
    const SendResult result = exchange.Send(command.text, command.continuation);
    ASSERT_TRUE(result.sent);
    // ShowEscape makes the ESC in the frame readable in the failure message.
    EXPECT_EQ(result.reply.substr(0, 2), ".+") << ShowEscape(command.text) << " -> " << result.reply;
    EXPECT_EQ(result.reply.back(), '}');
    sent.push_back(command.text + command.continuation);
  }
  EXPECT_EQ(printer.front.Received(), sent);
  EXPECT_FALSE(printer.front.CouponOpen());
  EXPECT_EQ(printer.Log().size(), 4u);
}

// The whole coupon runs once for each handshake mode.
INSTANTIATE_TEST_SUITE_P(Handshakes, FullCoupon, testing::Values(HandshakeMode::DsrDts, HandshakeMode::XonXoff));

TEST(EmulatorExchange, CommandOver512IsRefusedAndNothingReachesThePrinter) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  SerialLinkBinding& link = printer.OpenLink();
  CommandExchange exchange(link);
  std::vector<std::string> actions = {"EdCodigo10=01", "EdValor10=100", "EdTexto10=X"};
  // Each "+BtAplica10" applies the entry once more; six of them push text plus continuation past
  // kCommandBufferChars, which the assertion below makes sure of.
  for (int i = 0; i < 6; ++i) actions.push_back("+BtAplica10");
  const Composition tooLong = Composed("10", actions);
  ASSERT_GT(tooLong.text.size() + tooLong.continuation.size(), kCommandBufferChars);

  const SendResult result = exchange.Send(tooLong.text, tooLong.continuation);
  EXPECT_FALSE(result.sent);
  // The refusal is decided before anything is written, so the printer's log holds only the command
  // sent next.
  EXPECT_EQ(result.refusal, "Comando excede 512 caracteres");
  // A command that fits still goes, and is the only one the printer saw.
  EXPECT_TRUE(exchange.Send(kOpenCoupon).sent);
  // The log shows ESC as "<ESC>", so this single line is the open frame and nothing from the
  // refused command.
  EXPECT_EQ(printer.Log(), std::vector<std::string>{"<ESC>.17" + std::string(20, ' ') + "}"});
}

struct FaultCase {
  const char* name;
  emu::Faults faults;
  LinkReplyStatus status;
};

// Parses a fault name the way the emulator's own option does; an unknown name fails the test and
// leaves the default, no faults.
emu::Faults Fault(const char* mode) {
  emu::Faults faults;
  EXPECT_TRUE(emu::ParseFault(mode, faults)) << mode;
  return faults;
}

class SingleExchangeFault : public testing::TestWithParam<FaultCase> {};

// The reply is what the printer sent, cut to 255, whatever shape it has;
// the exchange ends within the time-out.
TEST_P(SingleExchangeFault, ReplyIsWhatArrivedWithinTheTimeOut) {
  const FaultCase& c = GetParam();
  EmulatorOnPty printer(c.faults);
  ASSERT_TRUE(printer.started) << printer.front.Error();
  // The reply expected is worked out on a copy of the printer as it started, faults included; no
  // reply at all becomes "", and the cut to kReplyMaxChars matches what the exchange keeps.
  std::optional<std::string> expected = emu::EmulatedPrinter(*printer.startState).Handle(kOpenCoupon);
  // A 1 s time-out keeps the silent and unterminated cases short, well under kBoundMs.
  serkalvo::SerkalvoLink& link = printer.OpenLink(1);
  CommandExchange exchange(link);

  QElapsedTimer clock;
  clock.start();
  const SendResult result = exchange.Send(kOpenCoupon);
  EXPECT_LT(clock.elapsed(), kBoundMs);
  EXPECT_EQ(link.LastReplyStatus(), c.status) << link.LastError();
  EXPECT_EQ(result.reply, expected.value_or("").substr(0, kReplyMaxChars));
  // Complete and Overlong still deliver a reply, so only the other statuses must leave an error
  // text; Garbage counts as Complete because the link does not judge the reply's shape.
  if (c.status != LinkReplyStatus::Complete && c.status != LinkReplyStatus::Overlong) {
    EXPECT_FALSE(link.LastError().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, SingleExchangeFault,
                         testing::Values(FaultCase{"None", {}, LinkReplyStatus::Complete},
                                         FaultCase{"Silent", Fault("silent"), LinkReplyStatus::Silent},
                                         FaultCase{"Garbage", Fault("garbage"), LinkReplyStatus::Complete},
                                         FaultCase{"NoBrace", Fault("no-brace"), LinkReplyStatus::Unterminated},
                                         FaultCase{"Overlong", Fault("overlong"), LinkReplyStatus::Overlong}),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Two rounds: if the surplus of the first overlong reply stayed on the line, the second reply
// would start with it and differ from the expected text.
TEST(EmulatorExchange, OverlongReplyLeavesNothingForTheNextExchange) {
  EmulatorOnPty printer(Fault("overlong"));
  ASSERT_TRUE(printer.started) << printer.front.Error();
  emu::EmulatedPrinter reference(*printer.startState);
  SerialLinkBinding& link = printer.OpenLink(1);
  CommandExchange exchange(link);
  for (int i = 0; i < 2; ++i) {
    const std::string expected = reference.Handle(InterruptCommand()).value_or("");
    // Checks the premise that the reply really is longer than what the exchange keeps.
    ASSERT_EQ(expected.size(), emu::kOverlongReplyChars);
    EXPECT_EQ(exchange.Send(InterruptCommand()).reply, expected.substr(0, kReplyMaxChars));
  }
}

TEST(EmulatorExchange, HangupGivesAClearErrorNamingTheDevice) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  // A 30 s time-out: finishing within kBoundMs shows the hang-up is noticed at once rather than by
  // waiting it out.
  serkalvo::SerkalvoLink& link = printer.OpenLink(30);
  CommandExchange exchange(link);
  ASSERT_EQ(exchange.Send(kOpenCoupon).reply.substr(0, 2), ".+");

  printer.front.Hangup();
  QElapsedTimer clock;
  clock.start();
  const SendResult result = exchange.Send(kOpenCoupon);
  EXPECT_LT(clock.elapsed(), kBoundMs);
  EXPECT_EQ(result.reply, "");
  EXPECT_EQ(link.LastReplyStatus(), LinkReplyStatus::Gone);
  EXPECT_NE(link.LastError().find(printer.Device()), std::string::npos) << link.LastError();
  EXPECT_NE(link.LastError().find("foi desconectado"), std::string::npos) << link.LastError();
}

TEST(EmulatorExchange, PortsSharingTheEmulatedDeviceShareOneLine) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  serial::PortMap ports;
  // Every port number is mapped to the same emulated device.
  ports.MapAll(printer.Device());
  serkalvo::SerkalvoLink link(ports);
  ASSERT_TRUE(link.OpenPort(1, 5)) << link.LastError();
  ASSERT_TRUE(link.OpenPort(2, 5)) << link.LastError();  // the device is open once, for both
  link.ClosePort(2);
  EXPECT_TRUE(link.IsOpen(1));
  link.ClosePort(4);  // never opened: harmless
  // The port opened last was closed: nothing to exchange on.
  unsigned char area[kReplyAreaBytes];
  // A reply's text starts at area[1], as the XonXoff exchange below shows; area[0] left at zero is
  // what an exchange with no open port gives.
  link.ExchangeDsrDts(kOpenCoupon.c_str(), area);
  EXPECT_EQ(area[0], 0);
  EXPECT_EQ(link.LastError(), "nenhuma porta está aberta");
  // Reopening port 1 makes it the one exchanges go to.
  ASSERT_TRUE(link.OpenPort(1, 5));
  link.ExchangeXonXoff(kOpenCoupon.c_str(), area);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(area + 1), 2), ".+");
}

// Reads a capture of reductions 0001 to 0003 line by line, at most 100 lines, filling the buffer
// with '#' before each receive so that any byte written beyond the terminator shows.
TEST(CaptureToolLink, SendAndReceiveAReadingWithoutWritingPastTheBuffer) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  emu::EmulatedPrinter reference(*printer.startState);
  serial::PortMap ports;
  ports.Map(2, printer.Device());
  klvecf::KlvecfLink link(ports);
  ASSERT_EQ(link.OpenLink(2, 5, 0, 0), 0) << link.LastError();

  std::string command = CaptureByReductions("0001", "0003");
  char buffer[kCommandBufferChars + 1];
  for (int line = 0; line < 100; ++line) {
    const std::string expected = reference.Handle(command).value_or("");
    std::memset(buffer, '#', sizeof buffer);
    link.SendCommand(command.c_str());
    // A small capacity on odd lines: the reply is cut there, never written past.
    const int capacity = line % 2 ? 12 : 255;
    link.ReceiveReply(buffer, capacity);
    const std::string cut = expected.substr(0, static_cast<std::size_t>(capacity));
    EXPECT_EQ(std::string(buffer), cut);
    // buffer[cut.size()] is the terminator, so the byte after it must still be '#'; with capacity
    // 12 and a longer reply, that is 12 characters, NUL at 12, '#' at 13.
    EXPECT_EQ(buffer[cut.size() + 1], '#');
    // A reply whose second character is ']' ends the reading, and the loop stops there.
    if (expected.size() > 1 && expected[1] == ']') break;
    command = NextLineCommand();
  }
  // The printer no longer running a reading shows every line was fetched.
  EXPECT_FALSE(printer.front.ReadingRunning());
}

TEST(CaptureToolLink, BadPortsAndMissingDevicesSayWhy) {
  serial::PortMap ports;
  ports.Map(3, "/dev/no-such-printer");
  klvecf::KlvecfLink link(ports);
  // Port 6 has no mapping at all, while port 3 maps to a device that does not exist; the error is
  // checked only for how it starts, through rfind at position 0.
  EXPECT_EQ(link.OpenLink(6, 5, 0, 0), klvecf::kNoSuchPort);
  EXPECT_EQ(link.OpenLink(3, 5, 0, 0), klvecf::kCannotOpen);
  EXPECT_EQ(link.LastError().rfind("Com3: dispositivo /dev/no-such-printer não encontrado", 0), 0u) << link.LastError();
  // Nothing went out, so the reply is empty at once.
  char buffer[16] = "untouched";
  link.SendCommand(NextLineCommand().c_str());
  // With nothing sent, the receive returns an empty string at once and LastError stays set.
  link.ReceiveReply(buffer, 15);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(link.LastError().empty());
}

}  // namespace
}  // namespace ecf::test
