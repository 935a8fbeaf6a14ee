// ecfctl send against a scripted printer on a pseudo-terminal: what goes on
// the wire is what ecfctl compose prints, the reply comes out raw, and the
// exit code tells success, error reply, bad use and silence apart.
#include <gtest/gtest.h>

#include "protocol/frames.h"
#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/scripted_peer.h"

namespace ecf::test {
namespace {

using Chunks = std::vector<std::string>;

// The sale that every SendOutcome case sends to the peer and that compose then rebuilds for
// comparison.
const std::vector<std::string> kSale = {
    "01",          "EdCodigo=123",     "EdQtde=2",        "@EdQtde", "EdUnitario=123456",
    "@EdUnitario", "EdDescricao=CAFÉ", "EdTributacao=T01"};

// Takes `head` by value and returns it with `tail` appended.
std::vector<std::string> Args(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// One reply scenario: what the peer writes back and what ecfctl must then show and return.
struct SendCase {
  const char* name;
  // Chunks the peer writes back, in order, for each command it receives. An empty list leaves
  // ecfctl waiting for a reply.
  Chunks answer;
  int exitCode;
  std::string out;          // standard output, byte for byte
  const char* errContains;  // on standard error ("" for nothing in particular)
};

class SendOutcome : public testing::TestWithParam<SendCase> {};

TEST_P(SendOutcome, ExitCodeAndRawReply) {
  const SendCase& c = GetParam();
  // The peer returns the same answer whatever it receives.
  ScriptedPeer peer([&](const std::string&) { return c.answer; });
  ASSERT_TRUE(peer.Start());
  const EcfctlRun run = RunEcfctl(Args({"send", "--port", peer.DevicePath(), "--timeout", "1"}, kSale));
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.out, c.out);
  // An empty errContains is always found, at position 0, so those cases put no demand on standard
  // error.
  EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
  // The command went out exactly as ecfctl compose makes it.
  const EcfctlRun composed = RunEcfctl(Args({"compose"}, kSale));
  ASSERT_EQ(composed.exitCode, 0) << composed.err;
  const Chunks received = peer.Received();
  ASSERT_EQ(received.size(), 1u);
  // Compose prints the command with a trailing newline, and send puts the command on the wire
  // without it.
  EXPECT_EQ(received[0] + "\n", composed.out);
}

// Exit 0 is success. Exit 1 covers an error reply, garbage, an echo and an overlong reply. Exit 3
// covers silence and a frame without its closing brace. Standard output carries whatever bytes
// arrived, plus a newline.
INSTANTIATE_TEST_SUITE_P(Replies, SendOutcome,
                         testing::Values(SendCase{"Success", {".+0000", "}"}, 0, ".+0000}\n", ""},
                                         SendCase{"ErrorReply",
                                                  {".-0004Cupom n\xe3o aberto}"},
                                                  1,
                                                  ".-0004Cupom n\xe3o aberto}\n",
                                                  "respondeu com erro:   Cupom"},
                                         SendCase{"Garbage", {"xyz}"}, 1, "xyz}\n", "não é um quadro de resposta"},
                                         SendCase{"Silent", {}, 3, "", "sem resposta em 1 s"},
                                         SendCase{"NoBrace", {".+0000half"}, 3, ".+0000half\n", "não terminou com"},
                                         // What came of a reply past 255 characters is shown, and is no whole reply.
                                         SendCase{"Overlong",
                                                  {".+0000" + std::string(300, 'z') + "}"},
                                                  1,
                                                  ".+0000" + std::string(249, 'z') + "\n",
                                                  "cortada"},
                                         // The line gave the command back: no reply frame.
                                         SendCase{
                                             "Echo", {"\x1b.01}"}, 1, "\x1b.01}\n", "não é um quadro de resposta"}),
                         [](const testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

// Each misuse is refused with exit code 2 and empty standard output. The peer must receive nothing
// across all of them, so every check runs before anything is written to the device.
TEST(EcfctlSend, BadUseExitsTwoAndSendsNothing) {
  ScriptedPeer peer([](const std::string&) { return Chunks{".+0000}"}; });
  ASSERT_TRUE(peer.Start());
  const std::string dev = peer.DevicePath();
  // Six entries of 95 characters each: past the 512 of the command buffer.
  std::vector<std::string> longList = {"10", "EdCodigo10=01", "EdValor10=100", "EdTexto10=X"};
  for (int i = 0; i < 6; ++i) longList.push_back("+BtAplica10");
  struct Case {
    std::vector<std::string> args;
    const char* errContains;
  } cases[] = {
      {Args({"send", "--port", dev}, longList), kCommandTooLongMessage},
      {{"send", "--port", dev, "--handshake", "rts", "17"}, "--handshake precisa de dsr ou xon"},
      {{"send", "--port", dev, "--timeout", "x", "17"}, "--timeout precisa de segundos inteiros"},
      {{"send", "--port", dev, "--com", "6", "17"}, "--com precisa de um número de porta de 1 a 5"},
      {{"send", "--port", dev, "99"}, "número de comando desconhecido"},
      {{"send", "--port", dev, "53"}, "use ecfctl capture"},
      {{"send", "--port", dev}, "falta o número do comando"},
      {{"send", "--port", "/dev/no-such-printer", "17"}, "dispositivo /dev/no-such-printer não encontrado"},
      {{"send", "--port", "7=/dev/x", "17"}, "--port precisa de N=DISPOSITIVO com N de 1 a 5"},
  };
  // The expected message text is printed on failure, so a failing case can be told apart from the
  // others.
  for (const Case& c : cases) {
    const EcfctlRun run = RunEcfctl(c.args);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2) << c.errContains;
    EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(peer.Received().empty());
}

// --port 3=<device> together with --com 3 selects the peer, and "xon" is an accepted handshake.
TEST(EcfctlSend, PortMappingAndComChooseTheDevice) {
  ScriptedPeer peer([](const std::string&) { return Chunks{".+0000}"}; });
  ASSERT_TRUE(peer.Start());
  const EcfctlRun run =
      RunEcfctl({"send", "--port", "3=" + peer.DevicePath(), "--com", "3", "--handshake", "xon", "17"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(peer.Received().size(), 1u);
}

}  // namespace
}  // namespace ecf::test
