// The network line against a scripted server on the loopback: the RFC 2217
// set-up and what a server's answers make of the line (modem lines, DSR,
// Xon/Xoff, settings it will not take), 0xFF across the telnet escaping,
// silence, a dropped connection, and each way an open fails, each bounded.
#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/serial/link_status.h"
#include "platform/serial/network_line.h"
#include "tests/e2e/scripted_server.h"

namespace ecf::serial {
namespace {

using namespace std::chrono_literals;
using test::ScriptedServer;
using Chunks = std::vector<ScriptedServer::Chunk>;

const std::string kCommand = "\x1b.++}";
// Generous against a 1 s time-out and the 5 s bound on opening: what it
// catches is a wait that does not end.
constexpr qint64 kBoundMs = 9000;

std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

std::string Sb(std::initializer_list<int> content) { return B({255, 250, 44}) + B(content) + B({255, 240}); }

const std::string kWillComPort = B({255, 251, 44});
const std::string kPurge = Sb({12, 3});
const std::string kXonXoff = Sb({5, 2});
const std::string kAgree = B({255, 253, 0, 255, 251, 0, 255, 253, 3, 255, 251, 3, 255, 253, 44});

// True when `pattern` came within the bytes the last call had not seen.
bool Newly(const std::string& received, std::size_t before, const std::string& pattern) {
  const std::size_t from = before >= pattern.size() ? before - pattern.size() + 1 : 0;
  return received.find(pattern, from) != std::string::npos;
}

// How a scripted RFC 2217 server answers the set-up.
struct ServerLine {
  bool dtr = true;        // acknowledges DTR ON
  int modemState = 0x00;  // reported after the set-up
  std::string baud = B({0, 0, 0x25, 0x80});
  std::string reply = ".+0000OK}";  // to each command
};

ScriptedServer::Script Rfc2217Server(ServerLine line) {
  return [line](const std::string& received, std::size_t before) {
    Chunks out;
    if (Newly(received, before, kWillComPort)) out.push_back({kAgree});
    if (Newly(received, before, kPurge)) {
      std::string answers = B({255, 250, 44, 101}) + line.baud + B({255, 240}) + Sb({102, 8}) + Sb({103, 1}) +
                            Sb({104, 1}) + Sb({105, 1});
      if (line.dtr) answers += Sb({105, 8});
      answers += Sb({107, line.modemState}) + Sb({112, 3});
      out.push_back({answers});
    }
    // A command's "}" after the set-up gets the reply.
    const std::size_t setUp = received.find(kPurge);
    if (setUp != std::string::npos) {
      const std::size_t from = std::max(before, setUp + kPurge.size());
      for (std::size_t i = from; i < received.size(); ++i)
        if (received[i] == '}') out.push_back({line.reply});
    }
    return out;
  };
}

struct Opened {
  explicit Opened(ScriptedServer::Script script, const char* scheme = "rfc2217") : server(std::move(script)) {
    EXPECT_TRUE(server.Start());
    url = server.Url(scheme);
    EXPECT_TRUE(line.Open(url)) << line.LastError();
    line.SetTimeoutSeconds(1);
  }
  ScriptedServer server;
  std::string url;
  NetworkLine line;
};

std::string AfterSetUp(const std::string& received) {
  const std::size_t at = received.find(kPurge);
  return at == std::string::npos ? std::string() : received.substr(at + kPurge.size());
}

TEST(NetworkLine, SetsTheLineAndExchangesACommand) {
  Opened setup(Rfc2217Server({}));
  EXPECT_TRUE(setup.line.ModemLines());
  const std::string received = setup.server.Received();
  // The opening, then the set-up once the server agreed.
  EXPECT_EQ(received.substr(0, 15), B({255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44}));
  EXPECT_NE(received.find(Sb({1, 0, 0, 0x25, 0x80}) + Sb({2, 8}) + Sb({3, 1}) + Sb({4, 1}) + Sb({5, 1}) + Sb({5, 8}) +
                          Sb({11, 0x22}) + kPurge),
            std::string::npos);
}

// The DSR/DTS handshake over RFC 2217: DTR acknowledged, the command waits
// until the server reports the printer's DSR.
TEST(NetworkLine, DsrDtsWaitsForTheDsrTheServerReports) {
  Opened setup(Rfc2217Server({}));
  setup.line.SetTimeoutSeconds(5);
  bool commandBeforeDsr = false;
  int pumped = 0;
  SetWaitPump([&] {
    // The line waits without sending; the printer raises DSR.
    if (++pumped == 1) {
      commandBeforeDsr = AfterSetUp(setup.server.Received()).find('}') != std::string::npos;
      setup.server.Push(Sb({107, 0x22}));
    }
  });
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  SetWaitPump({});
  EXPECT_GE(pumped, 1);
  EXPECT_FALSE(commandBeforeDsr);
  EXPECT_EQ(reply.status, ReplyStatus::Complete) << setup.line.LastError();
  EXPECT_EQ(reply.text, ".+0000OK}");
  EXPECT_EQ(AfterSetUp(setup.server.Received()), kCommand);
}

TEST(NetworkLine, ADsrThatNeverComesEndsTheWaitAndXonXoffStillGoes) {
  Opened setup(Rfc2217Server({}));
  QElapsedTimer clock;
  clock.start();
  const LineReply refused = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  EXPECT_LT(clock.elapsed(), kBoundMs);
  EXPECT_EQ(refused.status, ReplyStatus::Failed);
  EXPECT_EQ(setup.line.LastError(), setup.url + ": a impressora não ativou o DSR em 1 s");
  EXPECT_TRUE(setup.line.IsOpen());
  EXPECT_EQ(AfterSetUp(setup.server.Received()), "");  // nothing went out
  // Xon/Xoff waits for no DSR: flow control is set, then the command goes.
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::XonXoff);
  EXPECT_EQ(reply.status, ReplyStatus::Complete) << setup.line.LastError();
  EXPECT_EQ(AfterSetUp(setup.server.Received()), kXonXoff + kCommand);
  // And back: no flow control before the next command.
  setup.server.Push(Sb({107, 0x20}));
  setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  EXPECT_EQ(AfterSetUp(setup.server.Received()), kXonXoff + kCommand + Sb({5, 1}) + kCommand);
}

TEST(NetworkLine, AServerWithoutModemLinesIsToldOnceAndNotWaitedFor) {
  std::vector<std::string> notices;
  SetLineNotice([&](const std::string& text) { notices.push_back(text); });
  ServerLine noDtr;
  noDtr.dtr = false;
  Opened setup(Rfc2217Server(noDtr));
  EXPECT_FALSE(setup.line.ModemLines());
  EXPECT_EQ(setup.line.Exchange(kCommand, LineHandshake::DsrDtr).status, ReplyStatus::Complete);
  // Opened again, in the same process: not told again.
  ASSERT_TRUE(setup.line.Open(setup.url)) << setup.line.LastError();
  SetLineNotice({});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], setup.url +
                            ": o servidor não confirmou o DTR (um dispositivo sem linhas de modem, como um "
                            "pseudoterminal): o DSR não é esperado");
}

TEST(NetworkLine, ByteFFCrossesTheTelnetEscapingBothWaysAndARawStreamAsItIs) {
  ServerLine line;
  line.reply = ".+" + B({255, 255}) + "}";
  Opened telnet(Rfc2217Server(line));
  const std::string command = "\x1b." + B({255}) + "}";
  const LineReply reply = telnet.line.Exchange(command, LineHandshake::XonXoff);
  EXPECT_EQ(reply.text, ".+" + B({255}) + "}");
  EXPECT_EQ(AfterSetUp(telnet.server.Received()), kXonXoff + "\x1b." + B({255, 255}) + "}");

  Opened raw(
      [](const std::string& received, std::size_t before) {
        return received.find('}', before) != std::string::npos ? Chunks{{".+" + B({255, 255}) + "}"}} : Chunks{};
      },
      "tcp");
  EXPECT_EQ(raw.line.Exchange(command, LineHandshake::DsrDtr).text, ".+" + B({255, 255}) + "}");
  EXPECT_EQ(raw.server.Received(), command);  // no telnet at all
  EXPECT_FALSE(raw.line.ModemLines());
}

TEST(NetworkLine, SettingsTheServerAnswersOtherwiseFailTheOpen) {
  ServerLine slower;
  slower.baud = B({0, 0, 0x12, 0xC0});  // 4800
  ScriptedServer server(Rfc2217Server(slower));
  ASSERT_TRUE(server.Start());
  NetworkLine line;
  EXPECT_FALSE(line.Open(server.Url("rfc2217")));
  EXPECT_EQ(line.LastError(), server.Url("rfc2217") + ": o servidor não aceitou 9600 8N1 (respondeu 4800 8N1)");
  EXPECT_FALSE(line.IsOpen());
}

TEST(NetworkLine, SilenceSaysTheConnectionIsUpButNothingCame) {
  Opened setup(ScriptedServer::Script{}, "tcp");
  QElapsedTimer clock;
  clock.start();
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  EXPECT_LT(clock.elapsed(), kBoundMs);
  EXPECT_EQ(reply.status, ReplyStatus::Silent);
  EXPECT_EQ(setup.line.LastError(),
            setup.url + ": sem resposta em 1 s (a conexão está aberta, mas nada chegou por ela)");
  EXPECT_EQ(ToLinkReplyStatus(reply, setup.line.IsOpen()), LinkReplyStatus::Silent);
}

TEST(NetworkLine, AConnectionDroppedInMidReplyIsALineGoneAndKeepsWhatCame) {
  for (const char* scheme : {"tcp", "rfc2217"}) {
    // The first command is answered whole; the second's reply is cut by the
    // server's end.
    auto setUp = Rfc2217Server({});
    const bool telnet = std::string(scheme) == "rfc2217";
    Opened setup(
        [&](const std::string& received, std::size_t before) {
          Chunks out;
          if (telnet)
            for (ScriptedServer::Chunk& chunk : setUp(received, before))
              if (chunk.bytes.find('}') == std::string::npos) out.push_back(chunk);
          const std::string commands = telnet ? AfterSetUp(received) : received;
          const std::size_t seen = telnet ? received.size() - commands.size() : 0;
          for (std::size_t i = std::max(before, seen); i < received.size(); ++i) {
            if (received[i] != '}') continue;
            const bool first = commands.find('}') == i - seen;
            out.push_back(first ? ScriptedServer::Chunk{".+0000}"} : ScriptedServer::Chunk{".+00", 0ms, true});
          }
          return out;
        },
        scheme);
    EXPECT_EQ(setup.line.Exchange(kCommand, LineHandshake::XonXoff).text, ".+0000}") << scheme;
    const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::XonXoff);
    EXPECT_EQ(reply.status, ReplyStatus::Failed) << scheme;
    EXPECT_EQ(reply.text, ".+00") << scheme;
    EXPECT_FALSE(setup.line.IsOpen()) << scheme;
    EXPECT_EQ(ToLinkReplyStatus(reply, setup.line.IsOpen()), LinkReplyStatus::Gone) << scheme;
    const std::string gone = "a conexão com " + setup.url + " caiu (o servidor a fechou ou a rede falhou)";
    EXPECT_EQ(setup.line.LastError(), gone) << scheme;
    EXPECT_FALSE(setup.line.Send(kCommand, LineHandshake::DsrDtr));
    EXPECT_EQ(setup.line.LastError(), gone + "; abra a porta de novo") << scheme;
  }
}

// A plain stream to a port in use: ser2net takes the connection, says so
// and hangs up, which is known only at the first command.
TEST(NetworkLine, AStreamClosedBeforeAnyReplySaysThePortMayBeInUse) {
  Opened setup(
      [](const std::string&, std::size_t before) {
        return before == 0 ? Chunks{{"Port already in use\r\n", 50ms, true}} : Chunks{};
      },
      "tcp");
  const LineReply reply = setup.line.Exchange(kCommand, LineHandshake::DsrDtr);
  EXPECT_EQ(reply.status, ReplyStatus::Failed);
  EXPECT_EQ(reply.text, "Port already in use\r\n");
  EXPECT_EQ(setup.line.LastError(), "a conexão com " + setup.url +
                                        " foi fechada antes de qualquer resposta (a porta está em uso por outro "
                                        "programa, ou o servidor a fechou)");
}

// Each way an open fails has its own line naming host and port, and ends
// within its bound; the window's pump runs while it waits.
TEST(NetworkLine, EachFailedOpenHasItsOwnLineWithinItsBound) {
  int freePort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    freePort = probe.serverPort();
  }
  ScriptedServer full;
  ASSERT_TRUE(full.StartFull());
  ScriptedServer mute;  // takes the connection, says nothing
  ASSERT_TRUE(mute.Start());
  ScriptedServer busy([](const std::string&, std::size_t before) {
    return before == 0 ? Chunks{{"Port already in use\r\n", 0ms, true}} : Chunks{};
  });
  ASSERT_TRUE(busy.Start());
  const std::string refusedAt = "127.0.0.1:" + std::to_string(freePort);
  const struct {
    std::string url;
    std::string error;  // all of it, or its start (`starts`)
    bool starts;
  } cases[] = {
      {"rfc2217://" + refusedAt,
       "rfc2217://" + refusedAt + ": conexão recusada por " + refusedAt +
           ": nada escuta nessa porta (o ser2net está rodando?)",
       false},
      {"tcp://impressora.invalid:4000", "tcp://impressora.invalid:4000: o nome impressora.invalid não foi ", true},
      {full.Url("tcp"),
       full.Url("tcp") + ": 127.0.0.1:" + std::to_string(full.Port()) +
           " não aceitou a conexão em 5 s (máquina desligada, fora da rede ou atrás de um firewall?)",
       false},
      {mute.Url("rfc2217"),
       mute.Url("rfc2217") + ": 127.0.0.1:" + std::to_string(mute.Port()) +
           " aceitou a conexão, mas não respondeu à negociação telnet (RFC 2217) em 5 s; para um servidor que "
           "passa os bytes sem telnet use tcp://127.0.0.1:" +
           std::to_string(mute.Port()),
       false},
      {busy.Url("rfc2217"),
       busy.Url("rfc2217") + ": 127.0.0.1:" + std::to_string(busy.Port()) +
           " fechou a conexão assim que a aceitou (a porta está em uso por outro programa?) (o servidor disse: Port "
           "already in use)",
       false},
      {"tcp://127.0.0.1", "tcp://127.0.0.1: falta a porta: use rfc2217://MÁQUINA:PORTA ou tcp://MÁQUINA:PORTA", false},
  };
  for (const auto& c : cases) {
    int pumped = 0;
    SetWaitPump([&] { ++pumped; });
    NetworkLine line;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(line.Open(c.url)) << c.url;
    const qint64 took = clock.elapsed();
    SetWaitPump({});
    EXPECT_LT(took, kBoundMs) << c.url;
    EXPECT_FALSE(line.IsOpen()) << c.url;
    if (c.starts)
      EXPECT_EQ(line.LastError().substr(0, c.error.size()), c.error) << line.LastError();
    else
      EXPECT_EQ(line.LastError(), c.error);
    // A wait of seconds ran the pump all along.
    if (took >= 1000) {
      EXPECT_GE(pumped, took / kWaitPumpSliceMs / 2) << c.url;
    }
  }
}

}  // namespace
}  // namespace ecf::serial
