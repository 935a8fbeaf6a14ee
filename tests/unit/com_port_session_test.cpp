// The telnet COM-PORT client (RFC 2217) byte for byte: the opening, the
// answers to a server's offers, the set-up once the option is agreed, the
// server's answers read back, data with 0xFF doubled both ways, commands
// cut anywhere between two reads, and what a server cannot make it do.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "netport/com_port_session.h"

namespace ecf::netport {
namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

// What a session makes of `bytes` fed in one piece: data, and what it owes.
struct Fed {
  std::string data;
  std::string out;
};

Fed Feed(ComPortSession& session, const std::string& bytes) {
  Fed fed;
  std::string data(bytes.size(), '\0');
  data.resize(session.Receive(bytes.data(), bytes.size(), data.data(), fed.out));
  fed.data = data;
  return fed;
}

// The sequences the session and ser2net 4 exchanged on a real connection
// (telnet(rfc2217) accepter in front of a pseudo-terminal).
const std::string kOpening = B({255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44});
const std::string kServerGreeting =
    B({255, 251, 3, 255, 253, 3, 255, 251, 1, 255, 254, 1, 255, 253, 0, 255, 251, 0, 255, 253, 44});
const std::string kSetUp9600 = B({255, 250, 44, 1,  0,    0,   0x25, 0x80, 255, 240,  // SET-BAUDRATE 9600
                                  255, 250, 44, 2,  8,    255, 240,                   // SET-DATASIZE 8
                                  255, 250, 44, 3,  1,    255, 240,                   // SET-PARITY NONE
                                  255, 250, 44, 4,  1,    255, 240,                   // SET-STOPSIZE 1
                                  255, 250, 44, 5,  1,    255, 240,                   // SET-CONTROL no flow control
                                  255, 250, 44, 5,  8,    255, 240,                   // SET-CONTROL DTR ON
                                  255, 250, 44, 11, 0x22, 255, 240,                   // SET-MODEMSTATE-MASK DSR
                                  255, 250, 44, 12, 3,    255, 240});                 // PURGE-DATA both
// ser2net's answers for a device without modem lines: modem state, the
// four settings, the flow control, no answer to DTR ON, the purge.
const std::string kAnswersWithoutDtr =
    B({255, 250, 44,  107, 0,   255, 240, 255, 250, 44,  101, 0,   0,   0x25, 0x80, 255, 240, 255,
       250, 44,  102, 8,   255, 240, 255, 250, 44,  103, 1,   255, 240, 255,  250,  44,  104, 1,
       255, 240, 255, 250, 44,  105, 1,   255, 240, 255, 250, 44,  112, 3,    255,  240});

ComPortSession Agreed(LineSettings settings = {}) {
  ComPortSession session(settings);
  std::string out;
  session.Start(out);
  Feed(session, kServerGreeting);
  return session;
}

TEST(ComPortSession, OpensAndSetsTheLineAsSer2netAnswersIt) {
  ComPortSession session;
  std::string out;
  session.Start(out);
  EXPECT_EQ(out, kOpening);
  EXPECT_EQ(session.ComPort(), ComPortSession::Option::Pending);

  // WILL/DO SGA and DO/WILL BINARY answer our own requests (nothing owed);
  // ECHO is refused; DO COM-PORT-OPTION agrees and brings the set-up.
  const Fed greeted = Feed(session, kServerGreeting);
  EXPECT_EQ(greeted.data, "");
  EXPECT_EQ(greeted.out, B({255, 254, 1}) + kSetUp9600);
  EXPECT_EQ(session.ComPort(), ComPortSession::Option::Agreed);
  EXPECT_FALSE(session.SetUpAnswered());

  const Fed answered = Feed(session, kAnswersWithoutDtr);
  EXPECT_EQ(answered.data, "");
  EXPECT_EQ(answered.out, "");
  EXPECT_TRUE(session.SetUpAnswered());
  EXPECT_TRUE(session.AllSettingsAnswered());
  EXPECT_TRUE(session.Granted() == LineSettings{});
  EXPECT_FALSE(session.DtrOn());  // a device without modem lines: known here, without a time-out
  ASSERT_TRUE(session.ModemState());
  EXPECT_EQ(*session.ModemState(), 0);
  EXPECT_EQ(session.FlowAnswer(), false);
}

TEST(ComPortSession, ValuesCarryTheirBytesInNetworkOrderWith0xFFDoubled) {
  const struct {
    LineSettings settings;
    std::string request;  // the set-up's first four requests
  } cases[] = {
      {{115200, 8, rfc2217::kParityNone, 1},
       B({255, 250, 44,  1,  0, 1, 0xC2, 0,   255, 240, 255, 250, 44, 2,   8,  255,
          240, 255, 250, 44, 3, 1, 255,  240, 255, 250, 44,  4,   1,  255, 240})},
      {{255, 7, rfc2217::kParityEven, 2},
       B({255, 250, 44,  1,   0,  0, 0, 255, 255, 255, 240, 255, 250, 44, 2,   7,
          255, 240, 255, 250, 44, 3, 3, 255, 240, 255, 250, 44,  4,   2,  255, 240})},
      {{0xFFFFFFFF, 8, rfc2217::kParityOdd, 1},
       B({255, 250, 44,  1,   255, 255, 255, 255, 255, 255, 255, 255, 255, 240, 255, 250, 44, 2,
          8,   255, 240, 255, 250, 44,  3,   2,   255, 240, 255, 250, 44,  4,   1,   255, 240})},
  };
  for (const auto& c : cases) {
    ComPortSession session(c.settings);
    std::string out;
    session.Start(out);
    const Fed fed = Feed(session, B({255, 253, 44}));
    EXPECT_EQ(fed.out.substr(0, c.request.size()), c.request) << c.settings.baud;
    // ... and reads them back the same way: the server's answer carries the
    // value as the request did, 0xFF doubled.
    const std::string value = c.request.substr(4, c.request.find(B({255, 240})) - 4);
    Feed(session, B({255, 250, 44, 101}) + value + B({255, 240}));
    EXPECT_EQ(session.Granted().baud, c.settings.baud);
  }
}

TEST(ComPortSession, ARefusedOptionIsSettledWithoutAnAnswerAndSetsNothing) {
  ComPortSession session;
  std::string out;
  session.Start(out);
  const Fed fed = Feed(session, B({255, 254, 44, 255, 252, 0, 255, 254, 3}));  // DONT COM-PORT, WONT BINARY, DONT SGA
  EXPECT_EQ(fed.out, "");
  EXPECT_EQ(session.ComPort(), ComPortSession::Option::Refused);
  EXPECT_TRUE(session.ServerSpoke());
  // Flow control cannot be asked of a server that refused the option.
  std::string flow;
  session.RequestFlowControl(true, flow);
  EXPECT_EQ(flow, "");
  // A subnegotiation for the refused option is not taken.
  Feed(session, B({255, 250, 44, 105, 8, 255, 240}));
  EXPECT_FALSE(session.DtrOn());
}

TEST(ComPortSession, NegotiationNeverLoops) {
  ComPortSession session = Agreed();
  const struct {
    std::string from;
    std::string answer;
  } steps[] = {
      {B({255, 251, 0}), ""},                // WILL BINARY, already on: nothing
      {B({255, 253, 44}), ""},               // DO COM-PORT again: no second set-up
      {B({255, 252, 0}), B({255, 254, 0})},  // WONT BINARY: agreed once
      {B({255, 252, 0}), ""},                // ... and not again
      {B({255, 254, 3}), B({255, 252, 3})},  // DONT SGA
      {B({255, 254, 3}), ""},
      {B({255, 253, 3}), B({255, 251, 3})},    // DO SGA anew: taken anew
      {B({255, 253, 24}), B({255, 252, 24})},  // DO TERMINAL-TYPE: refused
      {B({255, 253, 24}), B({255, 252, 24})},  // still refused, never taken
      {B({255, 251, 31}), B({255, 254, 31})},  // WILL NAWS: refused
      {B({255, 251, 1}), B({255, 254, 1})},    // WILL ECHO: refused
      {B({255, 251, 44}), B({255, 254, 44})},  // the server as a COM-PORT client: refused
  };
  for (const auto& step : steps) EXPECT_EQ(Feed(session, step.from).out, step.answer);
  EXPECT_EQ(session.ComPort(), ComPortSession::Option::Agreed);
  // DONT COM-PORT after agreeing: WONT, and the option is off.
  EXPECT_EQ(Feed(session, B({255, 254, 44})).out, B({255, 252, 44}));
  EXPECT_EQ(session.ComPort(), ComPortSession::Option::Refused);
}

TEST(ComPortSession, DataKeepsEveryByteWith0xFFDoubledOnTheWire) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  all += "\xff\xff}";
  std::string wire;
  ComPortSession::AppendData(all, wire);
  EXPECT_EQ(wire.size(), all.size() + 3);
  EXPECT_EQ(wire.substr(wire.size() - 5), B({255, 255, 255, 255, '}'}));
  ComPortSession session = Agreed();
  const Fed fed = Feed(session, wire);
  EXPECT_EQ(fed.data, all);
  EXPECT_EQ(fed.out, "");
}

TEST(ComPortSession, CommandsCutAnywhereBetweenReadsGiveTheSameDataAndAnswers) {
  const std::string stream =
      "before" + kServerGreeting + ".+00" + B({255, 255}) + B({255, 241}) +  // NOP
      B({255, 250, 44, 107, 0x20, 255, 240}) + "00}" + B({255, 250, 44, 100}) + B({255, 240}) + kAnswersWithoutDtr +
      B({255, 250, 44, 105, 8, 255, 240, 255, 250, 44, 100, 's', 255, 255, 255, 240}) + "after" + B({255});
  ComPortSession whole;
  std::string ignored;
  whole.Start(ignored);
  const Fed once = Feed(whole, stream);
  EXPECT_EQ(once.data,
            "before.+00\xff"
            "00}after");
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    ComPortSession pieces;
    pieces.Start(ignored);
    const Fed a = Feed(pieces, stream.substr(0, cut));
    const Fed b = Feed(pieces, stream.substr(cut));
    EXPECT_EQ(a.data + b.data, once.data) << "cut at " << cut;
    EXPECT_EQ(a.out + b.out, once.out) << "cut at " << cut;
  }
  ComPortSession byByte;
  byByte.Start(ignored);
  std::string data, out;
  for (char c : stream) {
    const Fed f = Feed(byByte, std::string(1, c));
    data += f.data;
    out += f.out;
  }
  EXPECT_EQ(data, once.data);
  EXPECT_EQ(out, once.out);
  EXPECT_EQ(*byByte.ModemState(), 0);  // the answers' modem state came after the 0x20
  EXPECT_TRUE(byByte.DtrOn());
  EXPECT_EQ(byByte.ServerSignature(), "s\xff");  // 0xFF doubled inside a subnegotiation
}

TEST(ComPortSession, ModemLinesFlowControlAndSignatureFromTheServer) {
  ComPortSession session = Agreed();
  EXPECT_FALSE(session.Dsr());
  Feed(session, B({255, 250, 44, 105, 8, 255, 240}));  // DTR ON answered
  EXPECT_TRUE(session.DtrOn());
  Feed(session, B({255, 250, 44, 107, 0x20 | 0x02, 255, 240}));  // DSR, changed
  EXPECT_TRUE(session.Dsr());
  Feed(session, B({255, 250, 44, 107, 0x10, 255, 240}));  // CTS only
  EXPECT_FALSE(session.Dsr());
  Feed(session, B({255, 250, 44, 105, 9, 255, 240}));  // DTR OFF
  EXPECT_FALSE(session.DtrOn());

  std::string out;
  session.RequestFlowControl(true, out);
  EXPECT_EQ(out, B({255, 250, 44, 5, 2, 255, 240}));
  out.clear();
  session.RequestFlowControl(true, out);
  EXPECT_EQ(out, "");  // asked already
  session.RequestFlowControl(false, out);
  EXPECT_EQ(out, B({255, 250, 44, 5, 1, 255, 240}));

  // The server asks for our signature, then gives its own.
  EXPECT_EQ(Feed(session, B({255, 250, 44, 100, 255, 240})).out, B({255, 250, 44, 0}) + "Talonex" + B({255, 240}));
  Feed(session, B({255, 250, 44, 100}) + "ser2net" + B({255, 240}));
  EXPECT_EQ(session.ServerSignature(), "ser2net");

  Feed(session, B({255, 250, 44, 108, 255, 240}));
  EXPECT_TRUE(session.Suspended());
  Feed(session, B({255, 250, 44, 109, 255, 240}));
  EXPECT_FALSE(session.Suspended());
}

TEST(ComPortSession, FlowControlAskedBeforeTheAgreementGoesWithTheSetUp) {
  ComPortSession session;
  std::string out;
  session.Start(out);
  out.clear();
  session.RequestFlowControl(true, out);
  EXPECT_EQ(out, "");
  const Fed fed = Feed(session, B({255, 253, 44}));
  EXPECT_NE(fed.out.find(B({255, 250, 44, 5, 2, 255, 240})), std::string::npos);
  EXPECT_EQ(fed.out.find(B({255, 250, 44, 5, 1, 255, 240})), std::string::npos);
}

TEST(ComPortSession, AServerCannotSwallowDataOrGrowTheSession) {
  ComPortSession session = Agreed();
  // An over-long subnegotiation is read to its end and ignored.
  const Fed longOne = Feed(session, B({255, 250, 44, 107}) + std::string(10000, ' ') + B({255, 240}) + "ok");
  EXPECT_EQ(longOne.data, "ok");
  EXPECT_FALSE(session.ModemState() && *session.ModemState() == ' ');
  // A subnegotiation cut by a command ends there; the command is taken and
  // the data behind it is data.
  const Fed cut = Feed(session, B({255, 250, 44, 107, 0x20, 255, 251, 31}) + ".+0000}");
  EXPECT_EQ(cut.out, B({255, 254, 31}));
  EXPECT_EQ(cut.data, ".+0000}");
  EXPECT_FALSE(session.Dsr());
  // Subnegotiations of other options, and answers with no value, are not taken.
  Feed(session, B({255, 250, 24, 0, 'x', 255, 240, 255, 250, 44, 107, 255, 240, 255, 250, 44, 101, 1, 255, 240}));
  EXPECT_FALSE(session.ModemState() && *session.ModemState() == 0x20);
  EXPECT_EQ(session.Granted().baud, 0u);
  // The set-up's purge answer means nothing before the set-up went out.
  ComPortSession early;
  std::string out;
  early.Start(out);
  Feed(early, B({255, 250, 44, 112, 3, 255, 240}));
  EXPECT_FALSE(early.SetUpAnswered());
}

}  // namespace
}  // namespace ecf::netport
