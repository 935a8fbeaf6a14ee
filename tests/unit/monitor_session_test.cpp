// The monitor's session: bytes of both sides, in the order relayed, become
// exchanges paired with their replies, and every way a side breaks the
// protocol becomes its warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/session.h"

namespace ecf::monitor {
namespace {

// Time-out given to every session below. Deadlines in the tests are this value added to the time a
// wait starts: a "}" at 200 us makes the reply due at 1 000 200 us, and the warnings' "1 s" texts
// come from it.
constexpr long long kTimeoutUs = 1'000'000;

// Records everything the session reports, in the order it arrives, so each test can inspect it
// after the steps are played.
struct Collect : SessionSink {
  void OnExchange(const Exchange& e) override { exchanges.push_back(e); }
  void OnWarning(const Warning& w) override { warnings.push_back(w); }
  std::vector<Exchange> exchanges;
  std::vector<Warning> warnings;

  // Every warning's kind, the exchanges' and the loose ones alike.
  std::vector<WarningKind> Kinds() const {
    // Loose warnings come first, then each exchange's own warnings in exchange order, which is the
    // order MistakeCase::kinds lists them in.
    std::vector<WarningKind> kinds;
    for (const Warning& w : warnings) kinds.push_back(w.kind);
    for (const Exchange& e : exchanges)
      for (const Warning& w : e.warnings) kinds.push_back(w.kind);
    return kinds;
  }
};

// The steady part is the count itself; the other part is a fixed millisecond epoch plus the count
// in whole milliseconds. At(2100) gives steady 2100 and that epoch plus 2.
Moment At(long long us) { return {us, 1'700'000'000'000LL + us / 1000}; }

// Builds ESC, ".", the number, the body and the closing "}", so Cmd("23") is "\x1b.23}". The
// number is a string so that Cmd("++") can build a line request.
std::string Cmd(const std::string& number, const std::string& body = {}) { return "\x1b." + number + body + "}"; }

// One event: bytes from a side at a time, or a tick at a time.
struct Step {
  // A Tick step carries no bytes; its us is the moment at which the session checks its deadlines.
  enum Kind { App, Printer, Tick } kind;
  std::string bytes;
  long long us;
};

struct Monitored {
  Collect sink;
  Session session;
  // The session gets the sink by reference, and sink is declared before session, so sink is
  // already constructed when session receives it.
  explicit Monitored(bool xonXoff = false) : session({kTimeoutUs, xonXoff}, sink) {}
  // Replays the steps in list order: a byte step is fed to the side it names, and a tick step
  // calls Tick, each at the step's own moment.
  void Play(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.kind == Step::Tick)
        session.Tick(At(s.us));
      else
        session.Feed(s.kind == Step::App ? Side::Application : Side::Printer, s.bytes, At(s.us));
    }
  }
};

TEST(MonitorSession, PairsEachCommandWithItsReplyAndTimesIt) {
  Monitored run;
  // The second command's frame arrives in two pieces, at 2000 and 2100 us, and its reply in two
  // pieces, at 2600 and 2900 us.
  run.Play({{Step::App, Cmd("17", std::string(20, ' ')), 1000},
            {Step::Printer, ".+0000004196}", 1500},
            {Step::App, "\x1b.01", 2000},
            {Step::App, "123          0002000000000350000000000700CAFE                    T01}", 2100},
            {Step::Printer, ".+000000", 2600},
            {Step::Printer, "1000000000700}", 2900}});
  ASSERT_EQ(run.sink.exchanges.size(), 2u);
  const Exchange& open = run.sink.exchanges[0];
  EXPECT_EQ(open.number, 1);
  EXPECT_EQ(open.decoded.numeric, 17);
  EXPECT_EQ(open.decoded.name, "Abrir cupom fiscal");
  EXPECT_EQ(open.reply, ".+0000004196}");
  EXPECT_EQ(open.decodedReply.payload, "004196");
  // The reply's "}" at 1500 us minus the command's at 1000 us gives 500.
  EXPECT_EQ(open.replyUs, 500);
  const Exchange& sale = run.sink.exchanges[1];
  EXPECT_EQ(sale.sent.steadyUs, 2000);
  EXPECT_EQ(sale.commandEnd.steadyUs, 2100);
  // 2900 − 2100 = 800: the time is measured from where the command ended, not from its ESC at
  // 2000.
  EXPECT_EQ(sale.replyUs, 800);  // from the command's "}" to the reply's
  ASSERT_TRUE(sale.decoded.fits);
  EXPECT_EQ(sale.decoded.fields[1].name, "EdQtde");
  EXPECT_EQ(sale.decoded.fields[1].value, "0002000");
  EXPECT_TRUE(run.sink.Kinds().empty());
  // -1 means nothing is due: no frame is in passage and no reply is awaited.
  EXPECT_EQ(run.session.NextDeadline(), -1);
}

TEST(MonitorSession, BytesCutAnywhereGiveTheSameExchanges) {
  // Command 13 with "#", two line requests, then 23. The printer's third reply is ".]", which the
  // test expects to end the reading.
  const std::string app = Cmd("13", "#") + Cmd("++") + Cmd("++") + Cmd("23");
  const std::string printer = ".+0000LINHA 1}.+0000LINHA 2}.]0000}.+0000000}";
  Monitored whole;
  whole.Play({{Step::App, Cmd("13", "#"), 0},
              {Step::Printer, ".+0000LINHA 1}", 1},
              {Step::App, Cmd("++"), 2},
              {Step::Printer, ".+0000LINHA 2}", 3},
              {Step::App, Cmd("++"), 4},
              {Step::Printer, ".]0000}", 5},
              {Step::App, Cmd("23"), 6},
              {Step::Printer, ".+0000000}", 7}});
  // The same, a byte a time, each side's bytes interleaved as they would be.
  Monitored bytewise;
  // Cursors into app and printer; each round moves them past the next "}".
  std::size_t a = 0, p = 0;
  long long t = 0;
  for (int round = 0; round < 4; ++round) {
    // find returns the next "}" at or after the cursor and +1 steps past it, so each round covers
    // one whole command, then its whole reply.
    const std::size_t appEnd = app.find('}', a) + 1, printerEnd = printer.find('}', p) + 1;
    // Every single byte gets its own moment, one microsecond after the one before.
    for (; a < appEnd; ++a) bytewise.session.Feed(Side::Application, app.substr(a, 1), At(t++));
    for (; p < printerEnd; ++p) bytewise.session.Feed(Side::Printer, printer.substr(p, 1), At(t++));
  }
  ASSERT_EQ(whole.sink.exchanges.size(), 4u);
  ASSERT_EQ(bytewise.sink.exchanges.size(), 4u);
  // Expected roles per exchange: 13 starts the reading, the first "++" is a line, the exchange
  // answered by ".]" is the end, and 23 takes no part.
  const ReadingRole roles[] = {ReadingRole::Start, ReadingRole::Line, ReadingRole::End, ReadingRole::None};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bytewise.sink.exchanges[i].command, whole.sink.exchanges[i].command);
    EXPECT_EQ(bytewise.sink.exchanges[i].reply, whole.sink.exchanges[i].reply);
    EXPECT_EQ(whole.sink.exchanges[i].reading, roles[i]) << i;
    EXPECT_EQ(bytewise.sink.exchanges[i].reading, roles[i]) << i;
  }
  EXPECT_TRUE(whole.sink.Kinds().empty());
  EXPECT_TRUE(bytewise.sink.Kinds().empty());
}

// One way to break the protocol: the steps that show it, the warning kinds expected, and a
// fragment the first warning's text must contain.
struct MistakeCase {
  const char* what;
  std::vector<Step> steps;
  std::vector<WarningKind> kinds;  // loose warnings first, then the exchanges', in order
  const char* saying;              // part of the first warning's text
};

TEST(MonitorSession, WarnsWhereEitherSideBreaksTheProtocol) {
  using W = WarningKind;
  // Ten milliseconds past the time-out, so a tick at this time is past any deadline started at 0
  // us.
  const long long late = kTimeoutUs + 10'000;
  const std::vector<MistakeCase> cases = {
      {"bytes outside any frame",
       {{Step::App, "xyz", 0}, {Step::App, Cmd("23"), 10}, {Step::Printer, ".+0000}", 20}},
       {W::StrayBytes},
       "3 bytes da aplicação fora de qualquer quadro de comando: \"xyz\""},
      {"bytes outside any frame at the end, told once the line is quiet",
       {{Step::App, Cmd("23"), 0},
        {Step::Printer, ".+0000}", 10},
        {Step::App, "\r\n", 20},
        {Step::Tick, "", 20 + kStrayQuietUs}},
       {W::StrayBytes},
       "\"\\x0D\\x0A\""},
      {"a frame with no \"}\" within the time-out",
       {{Step::App, "\x1b.17", 0}, {Step::Tick, "", late}},
       {W::UnterminatedCommand},
       "nenhum \"}\" em 1 s"},
      {"a frame cut by the ESC of another",
       {{Step::App, "\x1b.17ABC", 0}, {Step::App, Cmd("23"), 10}, {Step::Printer, ".+0000}", 20}},
       {W::UnterminatedCommand},
       "um novo ESC começou outro comando"},
      {"a letter where the printer wants digits",
       {{Step::App, Cmd("14", "N14A223"), 0}, {Step::Printer, ".-0002Formato}", 10}},
       {W::Layout},
       "EdData: 'A' onde a impressora espera algarismos"},
      {"a body of the wrong length",
       {{Step::App, Cmd("13", "NN"), 0}, {Step::Printer, ".-0002Formato}", 10}},
       {W::Layout},
       "sobram 1 caractere depois de Sim13"},
      {"a number the printer does not know",
       {{Step::App, Cmd("32"), 0}, {Step::Printer, ".-0001Comando inexistente}", 10}},
       {W::Layout},
       "comando 32 desconhecido pela impressora"},
      {"a second command before the reply to the first",
       {{Step::App, Cmd("23") + Cmd("22"), 0}, {Step::Printer, ".+0000000}", 10}, {Step::Printer, ".+00000}", 20}},
       {W::Overlapping},
       "comando 22 (Status da gaveta) enviado antes da resposta ao comando 23"},
      {"a command while a reading runs",
       {{Step::App, Cmd("15", "00010003#"), 0},
        {Step::Printer, ".+0000LEITURA}", 10},
        {Step::App, Cmd("23"), 20},
        {Step::Printer, ".-0013Leitura em andamento}", 30}},
       {W::DuringReading},
       "comando 23 (Status da impressora) durante uma leitura"},
      {"a reply that never came",
       {{Step::App, Cmd("23"), 0}, {Step::Tick, "", late}},
       {W::NoReply},
       "sem resposta ao comando 23 (Status da impressora) em 1 s"},
      {"a reply without its \"}\"",
       {{Step::App, Cmd("23"), 0}, {Step::Printer, ".+0000", 10}, {Step::Tick, "", late}},
       {W::UnterminatedReply},
       "não terminou com \"}\" em 1 s (6 caracteres chegaram)"},
      {"a reply that is no reply frame",
       {{Step::App, Cmd("23"), 0}, {Step::Printer, "\xff\xfe~#}", 10}},
       {W::NotAReply},
       "não é um quadro de resposta: \"ÿþ~#}\""},
      {"a reply past the printer's 255 characters",
       {{Step::App, Cmd("23"), 0}, {Step::Printer, ".+0000" + std::string(293, 'X') + "}", 10}},
       {W::NotAReply},
       "tem 300 caracteres, além dos 255 da impressora"},
      {"printer bytes with no command waiting",
       {{Step::Printer, ".+0000}", 0}, {Step::Tick, "", kStrayQuietUs}},
       {W::StrayReply},
       "7 bytes da impressora sem comando à espera de resposta"},
      {"XON outside a frame on a line with the DSR handshake",
       {{Step::App, "\x11", 0}, {Step::App, Cmd("23"), 10}, {Step::Printer, ".+0000}", 20}},
       {W::StrayBytes},
       "\"\\x11\""},
  };
  // A fresh session per case, so no warning or waiting command carries over into the next case.
  for (const MistakeCase& c : cases) {
    Monitored run;
    run.Play(c.steps);
    EXPECT_EQ(run.sink.Kinds(), c.kinds) << c.what;
    std::string first;
    // The first text is taken from the loose warnings if there are any; otherwise it comes from
    // the first exchange that holds a warning.
    if (!run.sink.warnings.empty()) first = run.sink.warnings.front().text;
    for (const Exchange& e : run.sink.exchanges)
      if (first.empty() && !e.warnings.empty()) first = e.warnings.front().text;
    // A substring match, so each case pins only the telling part of the text.
    EXPECT_NE(first.find(c.saying), std::string::npos) << c.what << ": " << first;
    // The session's own count must match the kinds collected, which counts each warning once,
    // whether it is loose or attached to an exchange.
    EXPECT_EQ(run.session.Warnings(), static_cast<long>(c.kinds.size())) << c.what;
  }
}

TEST(MonitorSession, WhatARunningReadingAllows) {
  Monitored run;
  // 13 opens a reading, "++" asks for a line, and 41 with "N" is answered by ".]", after which 23
  // and a stray "++" must raise no warning.
  run.Play({{Step::App, Cmd("13", "#"), 0},
            {Step::Printer, ".+0000LEITURA X}", 10},
            {Step::App, Cmd("++"), 20},
            {Step::Printer, ".+0000LINHA}", 30},
            {Step::App, Cmd("41", "N"), 40},
            {Step::Printer, ".]0000}", 50},
            // The reading is over: a status request is no mistake now.
            {Step::App, Cmd("23"), 60},
            {Step::Printer, ".+0000}", 70},
            // A line request with no reading is the printer's business, not a warning's.
            {Step::App, Cmd("++"), 80},
            {Step::Printer, ".-0014Nao ha leitura}", 90}});
  EXPECT_TRUE(run.sink.Kinds().empty());
  ASSERT_EQ(run.sink.exchanges.size(), 5u);
  // The third exchange, command 41, is the one expected to carry the End role.
  EXPECT_EQ(run.sink.exchanges[2].reading, ReadingRole::End);
  // After the ".]" reply the session reports no reading in progress.
  EXPECT_FALSE(run.session.ReadingRuns());
}

TEST(MonitorSession, XonAndXoffAreFlowControlWithTheXonHandshake) {
  Monitored run(/*xonXoff=*/true);
  // The literals are split because a hex escape takes every hex digit that follows it: "\x133"
  // would be a single character, not XOFF then "3". With the handshake on, XON and XOFF are
  // expected to vanish, even inside frames.
  run.Play({{Step::App,
             "\x11\x1b.2\x13"
             "3}",
             0},
            {Step::Printer,
             ".+00\x11"
             "00}",
             10}});
  EXPECT_TRUE(run.sink.Kinds().empty());
  ASSERT_EQ(run.sink.exchanges.size(), 1u);
  EXPECT_EQ(run.sink.exchanges[0].command, Cmd("23"));
  EXPECT_EQ(run.sink.exchanges[0].reply, ".+0000}");
}

TEST(MonitorSession, FinishingDropsTheFrameInPassageAndEndsTheWaits) {
  Monitored run;
  // At Finish, 23 has only ".+00" of its reply and "\x1b.1" is still an open frame.
  run.Play({{Step::App, Cmd("23"), 0}, {Step::Printer, ".+00", 10}, {Step::App, "\x1b.1", 20}});
  run.session.Finish(At(30));
  ASSERT_EQ(run.sink.exchanges.size(), 1u);
  // The awaited reply ends as Stopped and keeps the partial bytes. The open frame becomes a loose
  // UnterminatedCommand warning whose text says the session ended.
  EXPECT_EQ(run.sink.exchanges[0].ending, Exchange::Ending::Stopped);
  EXPECT_EQ(run.sink.exchanges[0].reply, ".+00");
  ASSERT_EQ(run.sink.warnings.size(), 1u);
  EXPECT_EQ(run.sink.warnings[0].kind, WarningKind::UnterminatedCommand);
  EXPECT_NE(run.sink.warnings[0].text.find("a sessão terminou"), std::string::npos);
}

TEST(MonitorSession, DeadlinesFollowTheTimeOutAndTheQuiet) {
  Monitored run;
  // While a frame is open, the deadline runs from its ESC: 100 us plus the time-out.
  run.Play({{Step::App, "\x1b.2", 100}});
  EXPECT_EQ(run.session.NextDeadline(), 100 + kTimeoutUs);
  run.Play({{Step::App, "3}", 200}});
  EXPECT_EQ(run.session.NextDeadline(), 200 + kTimeoutUs);  // the reply's wait, from the "}"
  // One microsecond early nothing ends; at exactly the deadline the exchange ends Silent, so a
  // tick at the due time counts.
  run.Play({{Step::Tick, "", 199 + kTimeoutUs}});
  EXPECT_TRUE(run.sink.exchanges.empty());  // not due yet
  run.Play({{Step::Tick, "", 200 + kTimeoutUs}});
  ASSERT_EQ(run.sink.exchanges.size(), 1u);
  EXPECT_EQ(run.sink.exchanges[0].ending, Exchange::Ending::Silent);
  EXPECT_EQ(run.session.NextDeadline(), -1);
}

TEST(MonitorSession, BytesTheDecodingMissedStartItAfresh) {
  Monitored run;
  run.Play({{Step::App, Cmd("23"), 0}});
  // Reports 4096 printer bytes that were never decoded. The waiting 23 is expected to end as
  // Stopped, with one loose DecodingBehind warning, and 22 is then paired with the next reply
  // without a warning.
  run.session.Skipped(Side::Printer, 4096, At(10));
  run.Play({{Step::App, Cmd("22"), 20}, {Step::Printer, ".+00000}", 30}});
  ASSERT_EQ(run.sink.exchanges.size(), 2u);
  EXPECT_EQ(run.sink.exchanges[0].ending, Exchange::Ending::Stopped);
  EXPECT_EQ(run.sink.exchanges[1].decoded.numeric, 22);
  EXPECT_TRUE(run.sink.exchanges[1].warnings.empty());
  ASSERT_EQ(run.sink.warnings.size(), 1u);
  EXPECT_EQ(run.sink.warnings[0].kind, WarningKind::DecodingBehind);
}

TEST(MonitorSession, AFloodOfCommandsToASilentPrinterIsGivenUpOldestFirst) {
  Monitored run;
  std::string flood;
  // Three more commands than may wait, all sent at once with no reply; the three oldest are
  // expected to be given up, number 1 first, as Silent.
  for (std::size_t i = 0; i < kMaxWaiting + 3; ++i) flood += Cmd("23");
  run.Play({{Step::App, flood, 0}});
  ASSERT_EQ(run.sink.exchanges.size(), 3u);
  EXPECT_EQ(run.sink.exchanges[0].number, 1);
  EXPECT_EQ(run.sink.exchanges[0].ending, Exchange::Ending::Silent);
  EXPECT_NE(run.sink.exchanges[0].warnings.back().text.find("antes de outros 256 comandos"), std::string::npos);
  run.Play({{Step::Printer, ".+0000000}", 10}});
  ASSERT_EQ(run.sink.exchanges.size(), 4u);
  // Numbers 1 to 3 were given up, so the reply goes to number 4.
  EXPECT_EQ(run.sink.exchanges[3].number, 4);  // the oldest still waiting gets the reply
}

TEST(MonitorSession, KeepsBoundedRoomForEndlessFrames) {
  Monitored run;
  // 1 << 20 = 1 048 576 body bytes, far more than any frame keeps.
  const std::string endless(1 << 20, 'A');
  run.Play({{Step::App, "\x1b.01", 0},
            {Step::App, endless, 10},
            {Step::App, "}", 20},
            {Step::Printer, ".-0002Formato}", 30}});
  ASSERT_EQ(run.sink.exchanges.size(), 1u);
  const Exchange& e = run.sink.exchanges[0];
  EXPECT_EQ(e.command.size(), kKeptCommandChars);
  // The kept characters are capped at kKeptCommandChars and the rest are only counted. Together
  // they equal the body plus 5 bytes: 4 for "\x1b.01" and 1 for "}".
  EXPECT_EQ(e.command.size() + e.commandDropped, endless.size() + 5);
  ASSERT_EQ(e.warnings.size(), 1u);
  EXPECT_EQ(e.warnings[0].kind, WarningKind::Layout);
}

}  // namespace
}  // namespace ecf::monitor
