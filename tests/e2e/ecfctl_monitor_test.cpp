// ecfctl monitor between a point-of-sale stand-in and a printer: the bytes
// each side gets are those of the same session without the monitor; every
// command and field is named; the record replays with `ecfctl run`; each
// protocol mistake gives its warning; signals, a printer that goes away and
// an application that comes and goes end or do not end the monitor as they
// should.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/exchange.h"
#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"
#include "commands/compose_actions.h"

namespace ecf::test {
namespace {

using Clock = std::chrono::steady_clock;
// Bound in milliseconds on each of the test's own waits: a line's bytes, a monitor's output, a
// monitor's end. At 20000 a wait gives up after 20 s, so a hung monitor fails the test rather than
// stalling it.
constexpr int kBoundMs = 20000;
// The monitor's time-out where no time-out is meant to fall: a busy machine
// may hold the test back for seconds, and no wait of the monitor's ends
// before what it waits for comes.
const char kPatient[] = "30";

// One end of a line that the test itself reads and writes: the
// application's side of the monitor's link, or the master of a printer's
// pseudo-terminal that the test plays.
class RawEnd {
 public:
  // A default-made end holds no descriptor: Ok() is false and Write() fails without calling write.
  RawEnd() = default;
  explicit RawEnd(int fd) : fd_(fd) {}
  // The end owns its descriptor and closes it once, which is why copying is deleted.
  ~RawEnd() { Close(); }
  RawEnd(const RawEnd&) = delete;
  RawEnd& operator=(const RawEnd&) = delete;

  bool Ok() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // A single write call, so a short or refused write on a non-blocking descriptor counts as
  // failure; a closed end fails at once.
  bool Write(const std::string& bytes) {
    return fd_ >= 0 && write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Reads until what came (since the last call) holds `needle`; everything
  // read is kept in Got().
  bool ReadUntil(const std::string& needle, int boundMs = kBoundMs) {
    // Searching starts at from_, so a needle matched by an earlier call is not found again: after
    // ".+0000}" and ReadUntil("}"), the next ReadUntil("}") needs a new "}".
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    while (got_.find(needle, from_) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      // A poll that times out or is interrupted loops back to the deadline check, which ends the
      // wait once no time is left.
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      // An end-of-file or a read error other than EAGAIN, as on a closed line, ends the wait with
      // false.
      if (!ReadAvailable()) return false;
    }
    // from_ moves just past the first match, not to the end of what was read, so bytes that came
    // after the needle are still searched by the next call.
    from_ = got_.find(needle, from_) + needle.size();
    return true;
  }
  // What is there now, without waiting.
  bool ReadAvailable() {
    char buffer[4096];
    // One read of at most 4096 bytes; ReadUntil calls again until the needle shows.
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) got_.append(buffer, static_cast<std::size_t>(n));
    // The descriptors are non-blocking, so a read with nothing there (EAGAIN) is not a failure.
    return n > 0 || (n < 0 && errno == EAGAIN);
  }
  const std::string& Got() const { return got_; }

 private:
  int fd_ = -1;
  // Every byte ever read on this end, in order; tests compare against it whole.
  std::string got_;
  // Offset into got_ where the next ReadUntil starts its search.
  std::size_t from_ = 0;
};

// A printer the test plays: the monitor opens the slave's device, the test
// reads and answers on the master.
struct RawPrinter {
  RawPrinter() {
    int master = -1;
    // If openpty fails, end stays null and device empty; callers check end && end->Ok().
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    termios tio{};
    tcgetattr(master, &tio);
    // Raw mode on both sides, so ESC, "}" and line-end bytes pass unaltered and nothing is echoed
    // back to the monitor.
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
    tcsetattr(slave, TCSANOW, &tio);
    // Close-on-exec keeps both descriptors out of the monitor process started later; a copy of the
    // slave there would keep the line open after Hangup.
    for (int fd : {master, slave}) fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The master is non-blocking so ReadAvailable returns at once when nothing is there.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char name[256] = {};
    // The slave's device path is what the monitor is told to open with --port.
    ttyname_r(slave, name, sizeof name);
    device = name;
    end = std::make_unique<RawEnd>(master);
  }
  ~RawPrinter() { Hangup(); }
  // As an unplugged cable: both sides closed.
  void Hangup() {
    if (end) end->Close();
    if (slave >= 0) close(slave);
    // Marking the slave closed lets the destructor call Hangup again after a test already did.
    slave = -1;
  }
  std::unique_ptr<RawEnd> end;
  int slave = -1;
  std::string device;
};

// The application's side: the monitor's link opened raw, as a serial
// program opens its port.
std::unique_ptr<RawEnd> OpenApplication(const std::string& link) {
  // Non-blocking so reads never wait past poll; O_NOCTTY so the link's terminal does not become
  // the test's controlling terminal; close-on-exec so later children do not inherit it.
  const int fd = open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A failed open yields an end that is not Ok instead of a null pointer, so callers can assert on
  // it.
  if (fd < 0) return std::make_unique<RawEnd>();
  termios tio{};
  tcgetattr(fd, &tio);
  // Raw, as the application's serial code would set its port, so frames arrive byte for byte.
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
  return std::make_unique<RawEnd>(fd);
}

// ecfctl monitor as a process of its own.
class Monitor {
 public:
  // Each monitor's application link is "pdv" inside the caller's folder, prepended as --app-link;
  // the process starts here, and callers wait on Ready before opening the link.
  Monitor(const QTemporaryDir& dir, std::vector<std::string> args) : link_(dir.filePath("pdv").toStdString()) {
    args.insert(args.begin(), {"monitor", "--app-link", link_});
    StartEcfctl(process_, args);
  }
  ~Monitor() {
    // A monitor still running when the test ends, for instance after a failed assertion, is killed
    // and reaped.
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kBoundMs);
    }
  }
  const std::string& Link() const { return link_; }
  // Waits until the monitor says it is ready for the application.
  bool Ready() { return WaitErr("Ctrl-C termina."); }
  bool WaitOut(const std::string& needle) { return Wait(QProcess::StandardOutput, needle, out_); }
  bool WaitErr(const std::string& needle) { return Wait(QProcess::StandardError, needle, err_); }
  // The signal goes to the monitor's own process id only.
  void Signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
  // Waits for the end; the exit code, or -1.
  int Finish() {
    // Output left after the end is appended to what Wait already gathered; a time-out or a death
    // by signal gives -1, so a test expecting 0 or 1 fails.
    if (!process_.waitForFinished(kBoundMs)) return -1;
    out_ += process_.readAllStandardOutput().toStdString();
    err_ += process_.readAllStandardError().toStdString();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  // Unlike RawEnd::ReadUntil, each call searches the whole text gathered so far, so a needle seen
  // before still matches.
  bool Wait(QProcess::ProcessChannel channel, const std::string& needle, std::string& text) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kBoundMs);
    // Selecting the channel makes waitForReadyRead below wait on the stream being searched.
    process_.setReadChannel(channel);
    for (;;) {
      text += (channel == QProcess::StandardOutput ? process_.readAllStandardOutput() : process_.readAllStandardError())
                  .toStdString();
      if (text.find(needle) != std::string::npos) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // Reading before this check means output written just before the process ended is still
      // searched once.
      if (left <= 0 || process_.state() == QProcess::NotRunning) return false;
      // The result is ignored: the loop reads again and rechecks the deadline.
      process_.waitForReadyRead(static_cast<int>(left));
    }
  }

  std::string link_;
  QProcess process_;
  std::string out_, err_;
};

// The point-of-sale stand-in: the bench's serial code on a port, sending a
// whole coupon and a reading by reductions, keeping every reply it got.
std::vector<std::string> PointOfSale(const std::string& port) {
  serial::PortMap ports;
  // Com1 is mapped to the given device so the bench's link opens port 1 there.
  ports.Map(1, port);
  serkalvo::SerkalvoLink link(ports);
  // A failure comes back as a one-element list naming the reason, which the caller's size
  // assertion then shows.
  if (!link.OpenPort(1, 5)) return {"not open: " + link.LastError()};
  CommandExchange exchange(link);
  SettableClock clock;
  // A fixed clock makes composed commands identical in both sessions, which the byte-for-byte
  // comparison depends on.
  clock.Set({2023, 12, 14, 10, 20, 30});
  std::vector<std::string> replies;
  // Each step is a command number followed by the actions ComposeFromActions applies in order.
  const std::vector<std::vector<std::string>> steps = {
      {"17", "EdCGC17=123.456.789-09"},
      {"01", "EdCodigo=123", "EdQtde=2", "@EdQtde", "EdUnitario=350", "@EdUnitario", "EdTotal=700", "@EdTotal",
       "EdDescricao=CAFE", "EdTributacao=T01"},
      {"10", "EdCodigo10=01", "EdValor10=700", "@EdValor10", "+BtAplica10"},
      {"12", "Edmsg1=OBRIGADO", "EdMsg7=VOLTE SEMPRE"},  // line 7 travels in the continuation
  };
  for (const std::vector<std::string>& step : steps) {
    const ComposeOutcome composed =
        ComposeFromActions(step[0], std::vector<std::string>(step.begin() + 1, step.end()), clock);
    // The continuation travels with its command; only the reply text is kept.
    replies.push_back(exchange.Send(composed.command.text, composed.command.continuation).reply);
  }
  std::string reply = exchange.Send(CaptureByReductions("0001", "0003")).reply;
  replies.push_back(reply);
  // Lines are asked for while the reply's second byte is '+'; the reply ".]0000}" ends the loop,
  // and 100 lines bound a peer that never ends. reply.size() > 1 guards the index.
  for (int lines = 0; reply.size() > 1 && reply[1] == '+' && lines < 100; ++lines) {
    reply = exchange.Send(NextLineCommand()).reply;
    replies.push_back(reply);
  }
  return replies;
}

TEST(Monitor, TheSessionThroughTheMonitorIsTheSessionWithoutIt) {
  EmulatorOnPty direct;
  ASSERT_TRUE(direct.started) << direct.front.Error();
  const std::vector<std::string> alone = PointOfSale(direct.Device());
  ASSERT_EQ(alone.size(), 11u);  // four commands, the reading's six lines and its end
  EXPECT_EQ(alone.back(), ".]0000}");

  // A fresh emulator, so its received bytes can be set against the direct session's.
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  QTemporaryDir dir;
  // --strict makes any warning fail the exit status, so exit 0 below also shows a warning-free
  // session.
  Monitor monitor(dir, {"--port", "1=" + printer.Device(), "--timeout", kPatient, "--strict"});
  ASSERT_TRUE(monitor.Ready()) << monitor.Err();
  const std::vector<std::string> watched = PointOfSale(monitor.Link());
  // Waiting for the reading's end before the signal keeps the whole session in the monitor's
  // output.
  ASSERT_TRUE(monitor.WaitOut("resposta ]0000 (fim da leitura)")) << monitor.Out();
  monitor.Signal(SIGINT);
  EXPECT_EQ(monitor.Finish(), 0) << monitor.Out() << monitor.Err();

  // What the application got, and what the printer got, byte for byte.
  EXPECT_EQ(watched, alone);
  EXPECT_EQ(printer.front.Received(), direct.front.Received());
  // Each command by number and name, its fields by the panel's names.
  const std::string& out = monitor.Out();
  // Fields appear as they travel, padded to their width, so the padding is part of each expected
  // text.
  for (const char* shown :
       {" 17 Abrir cupom fiscal  EdCGC17=\"123.456.789-09      \"\n  resposta +0000 \"",
        " 01 Registrar item vendido  EdCodigo=\"123          \" EdQtde=0002000 EdUnitario=000000350 "
        "EdTotal=000000000700 EdDescricao=\"CAFE                    \" EdTributacao=T01\n",
        " 10 Totalizar Cupom  EdCodigo10[1]=01 EdValor10[1]=000000000700\n",
        " 12 Fechar cupom  Sim2_12=N atributo[1]=\" \" mensagem[1]=\"OBRIGADO",
        " 15 Leitura da MF por redução  EdRedIni=0001 EdRedFim=0003 captura=#\n  resposta +0000 \"LEITURA DA",
        " ++ Próxima linha da leitura\n  resposta +0000 \"REDUCOES 0001 A 0003\"", "resumo: 11 trocas, 0 avisos; "})
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
  EXPECT_EQ(out.find("AVISO"), std::string::npos) << out;
}

TEST(Monitor, TheRecordReplaysWithRunAndJsonTellsEachExchange) {
  QTemporaryDir dir;
  const std::string record = dir.filePath("sessao.ecf").toStdString();
  // No printer device: the monitor answers with its own emulated printer while recording and
  // writing JSON.
  Monitor monitor(dir, {"--emulate", "--record", record, "--json", "--timeout", kPatient});
  ASSERT_TRUE(monitor.Ready()) << monitor.Err();
  const std::vector<std::string> replies = PointOfSale(monitor.Link());
  ASSERT_EQ(replies.size(), 11u);
  {
    // And a mistake, which replays as the printer answered it.
    std::unique_ptr<RawEnd> app = OpenApplication(monitor.Link());
    // Letters where command 01 wants its fields; the emulated printer refuses it with .-0002.
    ASSERT_TRUE(app->Write("\x1b.01ABC}"));
    ASSERT_TRUE(app->ReadUntil("}"));
    EXPECT_EQ(app->Got().substr(0, 6), ".-0002");
  }
  // Exchange 12 is the mistake; waiting for its line before the signal keeps it in the record and
  // the JSON.
  ASSERT_TRUE(monitor.WaitOut("\"type\":\"exchange\",\"number\":12,"));
  monitor.Signal(SIGTERM);
  EXPECT_EQ(monitor.Finish(), 0) << monitor.Err();

  // One JSON object a line: twelve exchanges, the loose warning-free
  // session's summary last.
  std::istringstream lines(monitor.Out());
  std::vector<QJsonObject> objects;
  for (std::string line; std::getline(lines, line);) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
    objects.push_back(document.object());
  }
  // 11 exchanges from PointOfSale, the mistake, and the summary object: 13 lines.
  ASSERT_EQ(objects.size(), 13u) << monitor.Out();
  const QJsonObject sale = objects[1];
  EXPECT_EQ(sale["type"].toString(), "exchange");
  EXPECT_EQ(sale["command"]["number"].toString(), "01");
  EXPECT_EQ(sale["command"]["name"].toString(), "Registrar item vendido");
  // Index 1 because EdCodigo is the item's first field.
  EXPECT_EQ(sale["command"]["fields"][1]["name"].toString(), "EdQtde");
  EXPECT_EQ(sale["command"]["fields"][1]["value"].toString(), "0002000");
  EXPECT_EQ(sale["reply"]["code"].toString(), "0000");
  EXPECT_EQ(sale["reply"]["raw"].toString().toStdString(), replies[1]);
  EXPECT_GE(sale["ms"].toDouble(), 0.0);
  // Index 4 is the reading's command 15, after the four coupon commands; index 10 is its closing
  // reply.
  EXPECT_EQ(objects[4]["reading"].toString(), "start");
  EXPECT_EQ(objects[10]["reading"].toString(), "end");
  const QJsonObject mistake = objects[11];
  EXPECT_FALSE(mistake["command"]["fits"].toBool());
  EXPECT_EQ(mistake["command"]["field"].toString(), "EdCodigo");
  EXPECT_EQ(mistake["warnings"][0]["kind"].toString(), "layout");
  EXPECT_EQ(objects[12]["type"].toString(), "summary");
  EXPECT_EQ(objects[12]["exchanges"].toInt(), 12);
  EXPECT_EQ(objects[12]["warnings"].toInt(), 1);

  // The record: the coupon's raw steps, the reading as its capture step, the
  // mistake; against a fresh emulated printer every step passes.
  const std::string text = ReadFile(record);
  // The seven reading exchanges become one capture step with its six lines.
  EXPECT_NE(text.find("\ncapture 15 0001 0003 lines 6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nraw \\e.01ABC}\nexpect -0002\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# fim da sessão: encerrado pelo sinal SIGTERM\n"), std::string::npos) << text;
  const EcfctlRun run = RunEcfctl({"run", "--emulate", "--timeout", "2", record});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // Four coupon steps, the capture and the mistake: 6 steps.
  EXPECT_NE(run.out.find("\n6 passed, 0 failed\n"), std::string::npos) << run.out;
}

struct MistakeCase {
  const char* what;
  std::function<void(RawEnd& app, RawEnd& printer)> act;
  const char* warning;
  // Used as the monitor's --timeout argument.
  const char* timeout = kPatient;  // 1 where the time-out itself is the mistake
};

TEST(Monitor, WarnsOfEachMistakeAndStrictFailsTheRun) {
  const std::vector<MistakeCase> cases = {
      {"bytes outside any frame",
       [](RawEnd& app, RawEnd& printer) {
         // "xyz" comes before the escape that opens a frame.
         app.Write("xyz\x1b.23}");
         printer.ReadUntil("\x1b.23}");
         printer.Write(".+0000}");
       },
       "AVISO: "},
      {"a command with no \"}\" within the time-out", [](RawEnd& app, RawEnd&) { app.Write("\x1b.17"); },
       "comando sem \"}\" (nenhum \"}\" em 1 s)", "1"},
      {"a letter where the printer wants digits",
       [](RawEnd& app, RawEnd& printer) {
         // An 'A' among the date's digits of command 14.
         app.Write("\x1b.14N14A223}");
         printer.ReadUntil("}");
         printer.Write(".-0002Formato de comando inv\xe1lido}");
       },
       "comando 14 (Redução Z) fora do formato: EdData: 'A' onde a impressora espera algarismos"},
      {"a second command before the reply to the first",
       [](RawEnd& app, RawEnd& printer) {
         app.Write("\x1b.23}\x1b.22}");
         printer.ReadUntil("\x1b.22}");
         // Both replies in one write, after the printer has both commands.
         printer.Write(".+0000000}.+00000}");
       },
       "comando 22 (Status da gaveta) enviado antes da resposta ao comando 23 (Status da impressora)"},
      {"a command while a reading runs",
       [](RawEnd& app, RawEnd& printer) {
         // The '#' asks for a reading; after its first line the application sends command 23 while
         // the reading is still open.
         app.Write("\x1b.1500010003#}");
         printer.ReadUntil("#}");
         printer.Write(".+0000LEITURA DA MEMORIA FISCAL}");
         app.ReadUntil("}");
         app.Write("\x1b.23}");
         printer.ReadUntil("\x1b.23}");
         printer.Write(".-0013Leitura em andamento}");
       },
       "comando 23 (Status da impressora) durante uma leitura"},
      {"a reply that never came",
       [](RawEnd& app, RawEnd& printer) {
         app.Write("\x1b.23}");
         // The printer reads the command and never answers, so the 1 s time-out gives the warning.
         printer.ReadUntil("}");
       },
       "sem resposta ao comando 23 (Status da impressora) em 1 s", "1"},
  };
  // Each case gets its own printer, folder and monitor, so exactly one warning is counted and
  // --strict ends the run with status 1.
  for (const MistakeCase& c : cases) {
    RawPrinter printer;
    ASSERT_TRUE(printer.end && printer.end->Ok());
    QTemporaryDir dir;
    Monitor monitor(dir, {"--port", "1=" + printer.device, "--timeout", c.timeout, "--strict"});
    ASSERT_TRUE(monitor.Ready()) << c.what << monitor.Err();
    std::unique_ptr<RawEnd> app = OpenApplication(monitor.Link());
    ASSERT_TRUE(app->Ok()) << c.what;
    c.act(*app, *printer.end);
    EXPECT_TRUE(monitor.WaitOut(c.warning)) << c.what << "\n" << monitor.Out();
    EXPECT_NE(monitor.Out().find("AVISO: "), std::string::npos) << c.what;
    monitor.Signal(SIGTERM);
    EXPECT_EQ(monitor.Finish(), 1) << c.what << "\n" << monitor.Out() << monitor.Err();
    EXPECT_NE(monitor.Out().find(", 1 aviso; "), std::string::npos) << c.what << "\n" << monitor.Out();
    EXPECT_NE(monitor.Err().find("1 aviso(s) com --strict"), std::string::npos) << c.what << monitor.Err();
  }
}

TEST(Monitor, EachStopSignalEndsItWithTheRecordWholeAndTheSummary) {
  for (const auto& [number, name] : {std::pair{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}) {
    QTemporaryDir dir;
    const std::string record = dir.filePath("sessao.ecf").toStdString();
    Monitor monitor(dir, {"--emulate", "--record", record, "--timeout", kPatient});
    ASSERT_TRUE(monitor.Ready()) << name << monitor.Err();
    {
      // The block closes the application's side before the signal comes.
      std::unique_ptr<RawEnd> app = OpenApplication(monitor.Link());
      ASSERT_TRUE(app->Write("\x1b.23}"));
      ASSERT_TRUE(app->ReadUntil("}")) << name;
    }
    ASSERT_TRUE(monitor.WaitOut(" 23 Status da impressora")) << name;
    monitor.Signal(number);
    EXPECT_EQ(monitor.Finish(), 0) << name << monitor.Err();
    // 5 bytes: ESC, '.', '2', '3', '}'.
    EXPECT_NE(monitor.Out().find(std::string("resumo: 1 troca, 0 avisos; 5 bytes da aplicação para a impressora, ")),
              std::string::npos)
        << monitor.Out();
    EXPECT_NE(monitor.Out().find(std::string("encerrado pelo sinal ") + name), std::string::npos) << monitor.Out();
    const std::string text = ReadFile(record);
    EXPECT_NE(text.find("\nraw \\e.23}\nexpect +0000\n"), std::string::npos) << text;
    // Fiscal data: the record is its owner's alone.
    EXPECT_EQ(std::filesystem::status(record).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_NE(text.find(std::string("# fim da sessão: encerrado pelo sinal ") + name + "\n"), std::string::npos)
        << text;
    // symlink_status, so a link left dangling still counts as left behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(monitor.Link()))) << name;
  }
}

TEST(Monitor, AStopLetsTheCommandInPassageGoToItsEndAndNoFurther) {
  RawPrinter printer;
  QTemporaryDir dir;
  Monitor monitor(dir, {"--port", "1=" + printer.device, "--timeout", kPatient});
  ASSERT_TRUE(monitor.Ready()) << monitor.Err();
  std::unique_ptr<RawEnd> app = OpenApplication(monitor.Link());
  // Three bytes of command 23, with no "}" yet.
  ASSERT_TRUE(app->Write("\x1b.2"));
  ASSERT_TRUE(printer.end->ReadUntil("\x1b.2"));  // half a command is on its way
  monitor.Signal(SIGTERM);
  // The rest is sent only after the monitor says it is stopping, so the test checks the stop's
  // handling of a command already under way.
  ASSERT_TRUE(monitor.WaitErr("sinal SIGTERM: termina a troca em curso")) << monitor.Err();
  // The rest of it, and the start of another command that must not go.
  ASSERT_TRUE(app->Write("3}\x1b.22}"));
  ASSERT_TRUE(printer.end->ReadUntil("3}"));
  ASSERT_TRUE(printer.end->Write(".+0000000}"));
  EXPECT_TRUE(app->ReadUntil(".+0000000}")) << "the application got [" << app->Got() << "]\n" << monitor.Err();
  EXPECT_EQ(monitor.Finish(), 0) << monitor.Err();
  printer.end->ReadAvailable();
  // Only the finished command reached the printer.
  EXPECT_EQ(printer.end->Got(), "\x1b.23}");
  // 5 bytes of "\x1b.23}" one way, 10 of ".+0000000}" the other.
  EXPECT_NE(monitor.Out().find("resumo: 1 troca, 0 avisos; 5 bytes da aplicação para a impressora, 10 da impressora"),
            std::string::npos)
      << monitor.Out();
}

TEST(Monitor, AStopDropsACommandThatNeverEndsAfterTheTimeOut) {
  RawPrinter printer;
  QTemporaryDir dir;
  // A 1 s time-out lets the unfinished command be dropped well before the test's bound.
  Monitor monitor(dir, {"--port", "1=" + printer.device, "--timeout", "1"});
  ASSERT_TRUE(monitor.Ready()) << monitor.Err();
  std::unique_ptr<RawEnd> app = OpenApplication(monitor.Link());
  ASSERT_TRUE(app->Write("\x1b.17"));
  ASSERT_TRUE(printer.end->ReadUntil("\x1b.17"));
  monitor.Signal(SIGINT);
  ASSERT_TRUE(monitor.WaitErr("sinal SIGINT: termina a troca em curso")) << monitor.Err();
  // Status 0 even with a warning, since this monitor has no --strict.
  EXPECT_EQ(monitor.Finish(), 0) << monitor.Err();
  EXPECT_NE(monitor.Out().find("AVISO: "), std::string::npos) << monitor.Out();
  EXPECT_NE(monitor.Out().find("comando sem \"}\""), std::string::npos) << monitor.Out();
  EXPECT_NE(monitor.Out().find("resumo: 0 trocas, 1 aviso; "), std::string::npos) << monitor.Out();
}

TEST(Monitor, TheApplicationMayCloseItsSideAndOpenItAgain) {
  QTemporaryDir dir;
  Monitor monitor(dir, {"--emulate", "--timeout", kPatient});
  ASSERT_TRUE(monitor.Ready()) << monitor.Err();
  // Each unique_ptr closes its end at the iteration's end, so the link is opened three times in
  // turn.
  for (const char* command : {"\x1b.23}", "\x1b.22}", "\x1b.21}"}) {
    std::unique_ptr<RawEnd> app = OpenApplication(monitor.Link());
    ASSERT_TRUE(app->Ok());
    ASSERT_TRUE(app->Write(command));
    EXPECT_TRUE(app->ReadUntil("}")) << command;
    EXPECT_EQ(app->Got().substr(0, 6), ".+0000") << command;
  }  // closed after each
  // Waiting for the third command's line before the signal keeps all three in the summary.
  ASSERT_TRUE(monitor.WaitOut(" 21 Abrir gaveta"));
  monitor.Signal(SIGTERM);
  EXPECT_EQ(monitor.Finish(), 0) << monitor.Err();
  EXPECT_NE(monitor.Out().find("resumo: 3 trocas, 0 avisos"), std::string::npos) << monitor.Out();
}

TEST(Monitor, APrinterThatGoesAwayEndsItWithStatus1) {
  struct Gone {
    const char* what;
    bool emulated;
  };
  // Both printers are made in each pass; only the one the case names is used.
  for (const Gone& g : {Gone{"a printer pseudo-terminal closed", false}, Gone{"the emulated printer hung up", true}}) {
    RawPrinter raw;
    EmulatorOnPty emulated;
    ASSERT_TRUE(emulated.started);
    const std::string device = g.emulated ? emulated.Device() : raw.device;
    QTemporaryDir dir;
    Monitor monitor(dir, {"--port", "1=" + device, "--timeout", "1"});
    ASSERT_TRUE(monitor.Ready()) << g.what << monitor.Err();
    std::unique_ptr<RawEnd> app = OpenApplication(monitor.Link());
    ASSERT_TRUE(app->Write("\x1b.23}"));
    // The emulated printer answers before hanging up; the raw one only reads the command, and the
    // summary still counts one exchange either way.
    if (g.emulated) {
      ASSERT_TRUE(app->ReadUntil("}"));
      emulated.front.Hangup();
    } else {
      ASSERT_TRUE(raw.end->ReadUntil("}"));
      raw.Hangup();
    }
    EXPECT_EQ(monitor.Finish(), 1) << g.what << monitor.Err();
    EXPECT_NE(monitor.Err().find("a porta da impressora caiu: o dispositivo " + device + " foi desconectado"),
              std::string::npos)
        << g.what << monitor.Err();
    EXPECT_NE(monitor.Out().find("resumo: 1 troca, "), std::string::npos) << g.what << monitor.Out();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(monitor.Link()))) << g.what;
  }
}

TEST(Monitor, RefusesWhatItCannotUseBeforeAnythingPasses) {
  RawPrinter printer;
  QTemporaryDir dir;
  // The same name Monitor gives its link, but taken by an ordinary file that must be kept.
  const std::string taken = dir.filePath("pdv").toStdString();
  struct Refusal {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* saying;
  };
  const std::vector<Refusal> cases = {
      {"no link for the application", {"monitor", "--emulate"}, 2, "falta --app-link CAMINHO"},
      {"a file where the link goes",
       {"monitor", "--emulate", "--app-link", taken},
       3,
       "já existe e não é um link simbólico"},
      {"a printer device that is not there",
       {"monitor", "--port", "1=/dev/nao-existe", "--app-link", dir.filePath("l1").toStdString()},
       3,
       "não encontrado"},
      {"a record into a folder",
       {"monitor", "--emulate", "--app-link", dir.filePath("l2").toStdString(), "--record", dir.path().toStdString()},
       4,
       "--record: "},
      {"an argument too many",
       {"monitor", "--emulate", "--app-link", dir.filePath("l3").toStdString(), "extra"},
       2,
       "argumento inesperado 'extra'"},
  };
  { std::ofstream(taken) << "keep me"; }
  for (const Refusal& c : cases) {
    const EcfctlRun run = RunEcfctl(c.args);
    EXPECT_EQ(run.exitCode, c.status) << c.what << run.err;
    EXPECT_NE(run.err.find(c.saying), std::string::npos) << c.what << run.err;
    // A refusal writes nothing to standard output.
    EXPECT_TRUE(run.out.empty()) << c.what << run.out;
  }
  EXPECT_EQ(ReadFile(taken), "keep me");
  // A printer's port another monitor holds is busy, by any name.
  QTemporaryDir other;
  // The first monitor holds the printer for the rest of the test, so the second must be refused
  // with status 3.
  Monitor first(other, {"--port", "1=" + printer.device});
  ASSERT_TRUE(first.Ready()) << first.Err();
  const EcfctlRun second =
      RunEcfctl({"monitor", "--port", "1=" + printer.device, "--app-link", dir.filePath("l4").toStdString()});
  EXPECT_EQ(second.exitCode, 3) << second.err;
  EXPECT_NE(second.err.find("ocupado"), std::string::npos) << second.err;
}

}  // namespace
}  // namespace ecf::test
