// Printers on other machines, through the real daemon: ser2net (Debian's
// serial port server) in front of the emulated printer's pseudo-terminal on
// the loopback, reached by every program through rfc2217:// and tcp://
// URLs: ecfctl send of a coupon, ecfctl capture byte for byte against the
// same capture on the local pseudo-terminal, tavo's command line, ecfctl run
// of an example script, the bench's window on a Com radio mapped to the
// URL; and the faults: ser2net stopped in mid-reading, a port with no
// listener, a printer that never answers behind ser2net, a server that
// refuses control options, a port in use.
//
// Each test has a printer and a ser2net of its own: ser2net keeps a device
// a moment after a connection ends, and a connection through another of its
// accepters in that moment is refused as in use.
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/form_ecf.h"
#include "bench/journal.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"
#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"
#include "tests/e2e/ser2net_front.h"

namespace ecf::test {
namespace {

// Starts `front` before `device` or ends the test: a skip with one line
// where ser2net cannot start, a failure under CI.
#define START_SER2NET_OR_SKIP(front, device)                                            \
  do {                                                                                  \
    const std::string why_ = (front).Start(device);                                     \
    if (!why_.empty()) {                                                                \
      if (qEnvironmentVariableIsSet("CI")) FAIL() << "ser2net did not start: " << why_; \
      GTEST_SKIP() << "ser2net could not start (" << why_ << "): skipped";              \
    }                                                                                   \
  } while (0)

constexpr int kBoundMs = 60000;
const Accepter kBothAccepters[] = {Accepter::Rfc2217, Accepter::Tcp};

const char* Named(Accepter accepter) { return accepter == Accepter::Tcp ? "tcp" : "rfc2217"; }

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& part : parts) all += part;
  return all;
}

// The emulated printer and ser2net in front of it.
struct NetworkPrinter {
  explicit NetworkPrinter(const emu::Faults& faults = {}, int baud = 0, emu::PrinterOptions options = {})
      : printer(faults, baud, options) {}
  EmulatorOnPty printer;
  Ser2netFront server;
};

#define START_NETWORK_PRINTER(p)                                 \
  ASSERT_TRUE((p).printer.started) << (p).printer.front.Error(); \
  START_SER2NET_OR_SKIP((p).server, (p).printer.Device())

// A program as a separate process, bounded, on the offscreen platform.
EcfctlRun RunProgram(const char* path, const std::vector<std::string>& args, const QString& dir = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  if (!dir.isEmpty()) process.setWorkingDirectory(dir);
  process.start(QString::fromLocal8Bit(path), ToArgs(args));
  return Finish(process, kBoundMs);
}

const std::string kDtrNotice = "o servidor não confirmou o DTR";
const std::string kRefusedNotice = "o servidor não aceitou o controle da porta (RFC 2217)";

// A whole coupon, one `ecfctl send` a command, each as its own connection;
// the journal names the URL as it names a device.
TEST(Ser2net, SendsAWholeCouponThroughEachAccepter) {
  const std::vector<std::vector<std::string>> coupon = {
      {"17", "EdCGC17=123.456.789-09"},
      {"01", "EdCodigo=123", "EdQtde=2", "@EdQtde", "EdUnitario=350", "@EdUnitario", "EdTotal=700", "@EdTotal",
       "EdDescricao=CAFE", "EdTributacao=T01"},
      {"10", "EdCodigo10=01", "EdValor10=700", "@EdValor10", "+BtAplica10"},
      {"12", "EdMsg6=OBRIGADO PELA PREFERENCIA", "EdMsg7=VOLTE SEMPRE"},
  };
  const std::vector<std::string> clock = {"--today", "14/12/2023", "--now", "10:20:30"};
  for (const Accepter accepter : kBothAccepters) {
    SCOPED_TRACE(Named(accepter));
    NetworkPrinter p;
    START_NETWORK_PRINTER(p);
    const std::string url = p.server.Url(accepter);
    const std::string journal = p.printer.FilePath("journal.ecf");
    std::string composed;
    for (const auto& command : coupon) {
      std::vector<std::string> send = {"send", "--port", url, "--journal", journal};
      send.insert(send.end(), clock.begin(), clock.end());
      send.insert(send.end(), command.begin(), command.end());
      const EcfctlRun run = RunEcfctl(send, kBoundMs);
      ASSERT_TRUE(run.finished);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out.substr(0, 6), ".+0000") << run.out;
      // ser2net in front of a pseudo-terminal acknowledges no DTR: said once.
      EXPECT_EQ(CountOf(run.err, kDtrNotice), accepter == Accepter::Rfc2217 ? 1 : 0) << run.err;
      EXPECT_EQ(CountOf(run.err, "\n"), accepter == Accepter::Rfc2217 ? 1 : 0) << run.err;
      std::vector<std::string> compose = {"compose"};
      compose.insert(compose.end(), clock.begin(), clock.end());
      compose.insert(compose.end(), command.begin(), command.end());
      const EcfctlRun made = RunEcfctl(compose, kBoundMs);
      ASSERT_EQ(made.exitCode, 0) << made.err;
      composed += made.out.substr(0, made.out.size() - 1);
    }
    // Every byte as composed reached the printer, and the coupon is closed.
    EXPECT_EQ(Joined(p.printer.front.Received()), composed);
    EXPECT_FALSE(p.printer.front.CouponOpen());
    const std::string entries = ReadFile(journal);
    EXPECT_EQ(CountOf(entries, "Com1 " + url + " DSR/DTS"), 4) << entries;
  }
}

TEST(Ser2net, CaptureIsByteForByteTheCaptureOnTheLocalPseudoTerminal) {
  const std::string start = CaptureByReductions("0001", "0120");
  for (const Accepter accepter : kBothAccepters) {
    SCOPED_TRACE(Named(accepter));
    NetworkPrinter p;
    START_NETWORK_PRINTER(p);
    const std::string local = p.printer.FilePath("local.txt"), remote = p.printer.FilePath("remote.txt");
    const EcfctlRun direct =
        RunEcfctl({"capture", "--port", p.printer.Device(), "--out", local, "15", "0001", "0120"}, kBoundMs);
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    const EcfctlRun run =
        RunEcfctl({"capture", "--port", p.server.Url(accepter), "--out", remote, "15", "0001", "0120"}, kBoundMs);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string file = ReadFile(remote);
    EXPECT_EQ(file, ReadFile(local));
    EXPECT_EQ(file, test::Joined(ReferenceLines(*p.printer.startState, start)));
    EXPECT_EQ(CountOf(file, "\r\n"), 123);
    EXPECT_NE(run.err.find("Leitura concluída. O arquivo " + remote + " tem 123 linhas."), std::string::npos)
        << run.err;
  }
}

TEST(Ser2net, TavoCapturesFromItsCommandLineThroughEachAccepter) {
  const std::string start = CaptureByReductions("0001", "0010");
  for (const Accepter accepter : kBothAccepters) {
    SCOPED_TRACE(Named(accepter));
    NetworkPrinter p;
    START_NETWORK_PRINTER(p);
    QTemporaryDir drive;
    const EcfctlRun run =
        RunProgram(TAVO_PATH, {"--port", "1=" + p.server.Url(accepter), "--port", "2=/nonexistent/tty", "--timeout",
                               "2", "--drive-a", drive.path().toStdString(), "1", "0001", "0010"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(drive.filePath(QStringLiteral("LEITURA.MFR")).toStdString()),
              "\r\n" + test::Joined(ReferenceLines(*p.printer.startState, start)));
  }
}

TEST(Ser2net, RunsTheExampleScriptAndSendsEveryByteAsWritten) {
  for (const Accepter accepter : kBothAccepters) {
    SCOPED_TRACE(Named(accepter));
    NetworkPrinter p;
    START_NETWORK_PRINTER(p);
    const std::string url = p.server.Url(accepter);
    const EcfctlRun run =
        RunEcfctl({"run", "--port", "1=" + url, "--timeout", "2", EXAMPLES_DIR "/coupon.ecf"}, kBoundMs);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("5 passed, 0 failed"), std::string::npos) << run.out;
    // 0xFF is the telnet escape: the printer gets it as written all the same.
    const std::string script = p.printer.FilePath("bytes.ecf");
    std::ofstream(script) << "raw \\e.99\\xff\\xfe\\xff}\nexpect -\n";
    const EcfctlRun raw = RunEcfctl({"run", "--port", "1=" + url, "--timeout", "2", script}, kBoundMs);
    EXPECT_EQ(raw.exitCode, 0) << raw.out << raw.err;
    ASSERT_FALSE(p.printer.front.Received().empty());
    EXPECT_EQ(p.printer.front.Received().back(), "\x1b.99\xff\xfe\xff}");
  }
}

// The bench's window on a Com radio mapped to the URL: the port opens over
// the network, "&Executa" reaches the printer, the reply is shown and the
// journal names the URL.
TEST(Ser2net, TheBenchWindowWorksOnAComRadioMappedToTheUrl) {
  NetworkPrinter p;
  START_NETWORK_PRINTER(p);
  const std::string url = p.server.Url(Accepter::Rfc2217);
  serial::PortMap ports;
  ports.Map(3, url);
  serkalvo::SerkalvoLink link(ports);
  vcl::MessageRecorder messages;
  std::vector<std::string> notices;
  serial::SetLineNotice([&](const std::string& text) { notices.push_back(text); });
  QTemporaryDir dir;
  bench::Journal journal(dir.filePath(QStringLiteral("journal.ecf")));
  {
    bench::FormECF form(link);
    form.SetJournal(&journal);
    form.show();
    QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Com3")), Qt::LeftButton);
    ASSERT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(";").toStdString();
    form.PaletteClick(17);
    form.BtEnviaClick();
    EXPECT_EQ(form.LastReply().substr(0, 6), ".+0000") << link.LastError();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(";").toStdString();
  }
  serial::SetLineNotice({});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(url + ": " + kDtrNotice), std::string::npos) << notices[0];
  ASSERT_EQ(p.printer.front.Received().size(), 1u);
  EXPECT_EQ(p.printer.front.Received()[0].substr(0, 4), "\x1b.17");
  EXPECT_TRUE(p.printer.front.CouponOpen());
  EXPECT_NE(ReadFile(journal.Path().toStdString()).find("Com3 " + url + " DSR/DTS"), std::string::npos)
      << ReadFile(journal.Path().toStdString());
}

// ser2net stopped in mid-reading: the line is gone (status 1), every line
// that came is in the file.
TEST(Ser2net, StoppedInMidReadingEndsAsTheLineGoneKeepingEveryLine) {
  emu::PrinterOptions many;
  many.reductions = 3000;
  const std::string start = CaptureByReductions("0001", "3000");
  for (const Accepter accepter : kBothAccepters) {
    SCOPED_TRACE(Named(accepter));
    NetworkPrinter p({}, 38400, many);  // paced: about 60 lines a second
    START_NETWORK_PRINTER(p);
    const std::string url = p.server.Url(accepter), out = p.printer.FilePath("reading.txt");
    QProcess capture;
    StartEcfctl(capture, {"capture", "--port", url, "--out", out, "15", "0001", "3000"});
    ASSERT_TRUE(capture.waitForStarted(kBoundMs));
    // Every line is written to the file as it comes (its progress line is
    // shown on a terminal only): 100 lines there say the reading runs.
    const bool running = QTest::qWaitFor(
        [&] { return CountOf(ReadFile(out), "\r\n") >= 100 || capture.state() != QProcess::Running; }, kBoundMs);
    ASSERT_TRUE(running);
    ASSERT_EQ(capture.state(), QProcess::Running) << capture.readAllStandardError().toStdString();
    p.server.Stop();
    EcfctlRun run = Finish(capture, kBoundMs);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(
        run.err.find("A porta serial deixou de responder; a leitura foi interrompida: a conexão com " + url + " caiu"),
        std::string::npos)
        << run.err;
    const std::string file = ReadFile(out);
    const int lines = CountOf(file, "\r\n");
    EXPECT_GE(lines, 100);
    EXPECT_LT(lines, 3003);
    EXPECT_EQ(file, test::Joined(ReferenceLines(*p.printer.startState, start), static_cast<std::size_t>(lines)));
    EXPECT_NE(run.err.find("tem " + std::to_string(lines) + " linhas"), std::string::npos) << run.err;
  }
}

// Mapped once with `ecfctl ports --map`, a network port is kept as given,
// listed with whether it accepts a connection now, and serves later runs
// (a script's `port N` included) through the saved mapping.
TEST(Ser2net, AMappedNetworkPortIsListedAndServesLaterRuns) {
  NetworkPrinter p;
  START_NETWORK_PRINTER(p);
  int freePort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    freePort = probe.serverPort();
  }
  QTemporaryDir config;
  RunSetup settings;
  settings.env[QStringLiteral("XDG_CONFIG_HOME")] = config.path();
  settings.boundMs = kBoundMs;
  const std::string url = p.server.Url(Accepter::Rfc2217);
  const std::string nowhere = "tcp://127.0.0.1:" + std::to_string(freePort);
  const EcfctlRun map = RunEcfctl({"ports", "--map", "1=" + url, "--map", "2=" + nowhere}, settings);
  ASSERT_EQ(map.exitCode, 0) << map.err;
  EXPECT_NE(map.out.find("Com1  " + url + "  (gravado)  - porta de rede: aceita uma conexão TCP agora\n"),
            std::string::npos)
      << map.out;
  const std::string refused = "não responde agora: conexão recusada por 127.0.0.1:" + std::to_string(freePort);
  EXPECT_NE(map.out.find("Com2  " + nowhere + "  (gravado)  - " + refused), std::string::npos) << map.out;
  EXPECT_NE(map.err.find("ecfctl ports: aviso: " + nowhere + ": " + refused), std::string::npos) << map.err;
  const std::string ini = ReadFile(config.filePath(QStringLiteral("talonex/ports.ini")).toStdString());
  EXPECT_NE(ini.find("Com1=" + url + "\n"), std::string::npos) << ini;  // as given: no path made of it

  // A bad URL is refused whole: nothing written.
  const EcfctlRun bad = RunEcfctl({"ports", "--map", "3=tcp://127.0.0.1:99999"}, settings);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("porta inválida '99999': de 1 a 65535"), std::string::npos) << bad.err;
  EXPECT_EQ(ReadFile(config.filePath(QStringLiteral("talonex/ports.ini")).toStdString()), ini);

  // Later runs reach the printer through the saved mapping.
  const EcfctlRun sent = RunEcfctl({"send", "--com", "1", "21"}, settings);
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  const std::string script = p.printer.FilePath("port.ecf");
  std::ofstream(script) << "port 1\nraw \\e.++}\nexpect -\n";
  const EcfctlRun run = RunEcfctl({"run", script}, settings);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<std::string> received = p.printer.front.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], "\x1b.21}");
  EXPECT_EQ(received[1], "\x1b.++}");
}

// A port where nothing listens, and a name that does not resolve: each has
// its own line, at once, in every program, with its program's status.
TEST(Ser2net, APortWithNoListenerOrNoSuchHostIsToldAtOnce) {
  int freePort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    freePort = probe.serverPort();
  }
  const std::string refused = "127.0.0.1:" + std::to_string(freePort);
  const struct {
    std::string url;
    std::string says;
  } ports[] = {
      {"rfc2217://" + refused, "conexão recusada por " + refused + ": nada escuta nessa porta"},
      {"tcp://" + refused, "conexão recusada por " + refused + ": nada escuta nessa porta"},
      {"rfc2217://impressora.invalid:4000", "o nome impressora.invalid não foi "},
  };
  QTemporaryDir dir;
  for (const auto& port : ports) {
    SCOPED_TRACE(port.url);
    const std::string out = dir.filePath(QStringLiteral("none.txt")).toStdString();
    const struct {
      EcfctlRun run;
      int status;
    } runs[] = {
        {RunEcfctl({"send", "--port", port.url, "05"}, kBoundMs), 2},
        {RunEcfctl({"capture", "--port", port.url, "--out", out, "13"}, kBoundMs), 1},
        {RunEcfctl({"run", "--port", "1=" + port.url, EXAMPLES_DIR "/coupon.ecf"}, kBoundMs), 3},
        {RunProgram(TAVO_PATH, {"--port", "1=" + port.url, "--drive-a", dir.path().toStdString(), "1", "0001", "0002"}),
         1},
    };
    for (const auto& r : runs) {
      ASSERT_TRUE(r.run.finished);
      EXPECT_EQ(r.run.exitCode, r.status) << r.run.err;
      EXPECT_NE(r.run.err.find(port.url + ": " + port.says), std::string::npos) << r.run.err;
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
  }
}

TEST(Ser2net, APrinterThatNeverAnswersBehindSer2netIsSilenceWithinTheTimeOut) {
  emu::Faults silent;
  silent.silent = true;
  for (const Accepter accepter : kBothAccepters) {
    SCOPED_TRACE(Named(accepter));
    NetworkPrinter p(silent);
    START_NETWORK_PRINTER(p);
    const std::string url = p.server.Url(accepter);
    const EcfctlRun send = RunEcfctl({"send", "--port", url, "--timeout", "1", "05"}, kBoundMs);
    ASSERT_TRUE(send.finished);
    EXPECT_EQ(send.exitCode, 3) << send.err;
    EXPECT_NE(send.err.find(url + ": sem resposta em 1 s (a conexão está aberta, mas nada chegou por ela)"),
              std::string::npos)
        << send.err;
    const EcfctlRun capture =
        RunEcfctl({"capture", "--port", url, "--timeout", "1", "--out", p.printer.FilePath("x.txt"), "13"}, kBoundMs);
    EXPECT_EQ(capture.exitCode, 3) << capture.err;
    EXPECT_NE(capture.err.find("A impressora não respondeu: " + url +
                               ": sem resposta em 1 s (a conexão está aberta, mas nada chegou por ela)"),
              std::string::npos)
        << capture.err;
  }
}

// telnet without the COM-PORT option: no line settings, no modem lines,
// said once a run, and the exchanges go as on a pseudo-terminal.
TEST(Ser2net, AServerThatRefusesControlOptionsIsToldOnceAndStillServes) {
  NetworkPrinter p;
  START_NETWORK_PRINTER(p);
  const std::string url = p.server.Url(Accepter::TelnetOnly);
  const EcfctlRun run = RunEcfctl({"run", "--port", "1=" + url, EXAMPLES_DIR "/coupon.ecf"}, kBoundMs);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("5 passed, 0 failed"), std::string::npos) << run.out;
  EXPECT_EQ(CountOf(run.err, kRefusedNotice), 1) << run.err;
  EXPECT_NE(run.err.find("ecfctl: aviso: " + url + ": " + kRefusedNotice), std::string::npos) << run.err;
  EXPECT_FALSE(p.printer.front.CouponOpen());
}

// A port another client holds: ser2net takes the connection, says so and
// hangs up; each program says the port is in use.
TEST(Ser2net, APortInUseByAnotherClientIsSaidToBeInUse) {
  for (const Accepter accepter : kBothAccepters) {
    SCOPED_TRACE(Named(accepter));
    NetworkPrinter p;
    START_NETWORK_PRINTER(p);
    // The other client: a reply to its command shows ser2net holds it.
    QTcpSocket holder;
    holder.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(p.server.Port(accepter)));
    ASSERT_TRUE(holder.waitForConnected(kBoundMs));
    holder.write("\x1b.05}");
    std::string got;
    while (got.find('}') == std::string::npos && holder.waitForReadyRead(kBoundMs))
      got += holder.readAll().toStdString();
    ASSERT_NE(got.find('}'), std::string::npos);
    const std::string url = p.server.Url(accepter);
    const EcfctlRun run = RunEcfctl({"send", "--port", url, "05"}, kBoundMs);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    if (accepter == Accepter::Rfc2217)
      EXPECT_NE(run.err.find("fechou a conexão assim que a aceitou (a porta está em uso por outro programa?) (o "
                             "servidor disse: Port already in use)"),
                std::string::npos)
          << run.err;
    else
      EXPECT_NE(run.err.find("foi fechada antes de qualquer resposta (a porta está em uso por outro programa"),
                std::string::npos)
          << run.err;
  }
}

}  // namespace
}  // namespace ecf::test
