/*
 * Runs a private Xvfb for the display tests and drives windows on it. XServer::Start forks Xvfb
 * and reads the display number it reports; Stop ends it, first with SIGTERM, then with SIGKILL.
 * TheServer is the single shared instance. DisplaySetup points child programs at that display with
 * the xcb platform, and Program, RunProgram and Xdotool start children with it. The window helpers
 * run xdotool and count success as finished with status 0; ClipboardText keeps a clipboard_owner
 * child holding a text for as long as it lives.
 */
#include "tests/display/x_display.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace displaytest {
namespace {

// Waits for a child to end within the bound (on its process descriptor,
// which becomes readable when it ends); true when it has, and reaps it.
bool Reaped(pid_t pid, int timeoutMs) {
  // If pidfd_open fails there is no wait, and the single WNOHANG check below decides alone.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    // The poll result is ignored; waitpid below decides whether the child has ended.
    poll(&p, 1, timeoutMs);
    close(pidfd);
  }
  const pid_t done = waitpid(pid, nullptr, WNOHANG);
  // ECHILD means the child is already reaped or not ours, so it counts as gone.
  return done == pid || (done < 0 && errno == ECHILD);
}

}  // namespace

// The static instance in TheServer thus ends Xvfb at exit, even when Stop was never called.
XServer::~XServer() { Stop(); }

bool XServer::Start(int timeoutMs) {
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe for Xvfb";
    return false;
  }
  // Only the write end must survive exec in Xvfb; the read end closes there.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    why_ = "cannot fork for Xvfb";
    return false;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server left behind by a test that dies
    const int devNull = open("/dev/null", O_RDWR);
    // Xvfb's standard streams go to /dev/null, so only the pipe carries anything back.
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    const std::string fd = std::to_string(fds[1]);
    // -displayfd makes Xvfb choose a free display and write its number to that descriptor;
    // -noreset keeps the server from resetting when its last client leaves.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // If exec fails the write end closes on exit, the parent reads EOF with no digits, and Start
    // fails.
    _exit(127);
  }
  // The parent drops its write end so that EOF arrives once Xvfb closes the pipe or dies.
  close(fds[1]);
  pid_ = pid;
  // The server writes its display number when it is ready for clients.
  std::string number;
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    // The remaining time is clamped at 0 so poll never gets a negative, unbounded wait; with 5000
    // ms allowed and 4980 ms spent, it waits 20 ms.
    const int ready = poll(&p, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
    if (ready <= 0) break;
    char c = 0;
    // The pipe is read one byte at a time and stops at the newline: "99\n" gives number "99" and
    // display ":99".
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // No digits means a timeout or an early exit; Stop still reaps the child.
  if (number.empty()) {
    why_ = "Xvfb did not start (is the package xvfb installed?)";
    Stop();
    return false;
  }
  display_ = QStringLiteral(":") + QString::fromStdString(number);
  return true;
}

void XServer::Stop() {
  // A pid of 0 or less means not started or already stopped, so repeated calls do nothing.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!Reaped(pid_, 5000)) {
    kill(pid_, SIGKILL);
    Reaped(pid_, 5000);
  }
  pid_ = -1;
}

XServer& TheServer() {
  static XServer server;
  return server;
}

ecf::test::RunSetup DisplaySetup(int timeoutMs) {
  ecf::test::RunSetup setup;
  setup.env[QStringLiteral("DISPLAY")] = TheServer().Display();
  setup.env[QStringLiteral("QT_QPA_PLATFORM")] = QStringLiteral("xcb");
  setup.boundMs = timeoutMs;
  setup.handleEvents = true;
  return setup;
}

Program::Program(const QString& path, const QStringList& args) : process_(std::make_unique<QProcess>()) {
  ecf::test::StartProgram(*process_, path, args, DisplaySetup(10000));
  started_ = process_->waitForStarted(10000);
}

Program::~Program() {
  // A child still running when its Program goes is killed and waited for, up to 5 s.
  if (process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(5000);
  }
}

RunResult Program::WaitForExit(int timeoutMs) { return ecf::test::FinishProgram(*process_, timeoutMs, true); }

ClipboardText::ClipboardText(const QString& text, int timeoutMs)
    : owner_(QStringLiteral(CLIPBOARD_OWNER_PATH), {text}) {
  if (!owner_.Started()) return;
  QProcess& p = owner_.Process();
  // The wait also ends if the owner exits; without its "pronto" line, ready_ stays false.
  const bool said = QTest::qWaitFor([&] { return p.canReadLine() || p.state() == QProcess::NotRunning; }, timeoutMs);
  if (!said || p.readLine().trimmed() != "pronto") return;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // ready_ is set only once this process, reading through the X server, sees the text; the
  // selection is checked only where it exists, matching the owner.
  ready_ = QTest::qWaitFor(
      [&] {
        return clipboard->text(QClipboard::Clipboard) == text &&
               (!clipboard->supportsSelection() || clipboard->text(QClipboard::Selection) == text);
      },
      timeoutMs);
}

RunResult RunProgram(const QString& path, const QStringList& args, int timeoutMs) {
  return ecf::test::RunProgram(path, args, DisplaySetup(timeoutMs));
}

RunResult Xdotool(const QStringList& args, int timeoutMs) {
  return ecf::test::RunProgram(QStringLiteral("xdotool"), args, DisplaySetup(timeoutMs));
}

unsigned long FindWindow(const QString& titleRegex, int timeoutMs) {
  // "--sync" waits for the window to show; the bound kills the wait.
  const RunResult r = Xdotool({"search", "--sync", "--onlyvisible", "--name", titleRegex}, timeoutMs);
  // xdotool fails when nothing matches within the bound, and 0 then stands for no window.
  if (!r.finished || r.exitCode != 0) return 0;
  // When several windows match, the first listed is taken; text that is not a number also gives 0.
  return QString::fromStdString(r.out).split('\n', Qt::SkipEmptyParts).value(0).trimmed().toULong();
}

QRect WindowGeometry(unsigned long window) {
  const RunResult r = Xdotool({"getwindowgeometry", "--shell", QString::number(window)});
  if (!r.finished || r.exitCode != 0) return {};
  int x = 0, y = 0, w = 0, h = 0;
  for (const QString& line : QString::fromStdString(r.out).split('\n')) {
    const QStringList kv = line.split('=');
    // Lines without exactly one '=' are skipped; missing keys stay 0, and an empty rectangle makes
    // ClickInWindow fail.
    if (kv.size() != 2) continue;
    const int v = kv[1].trimmed().toInt();
    if (kv[0] == "X") x = v;
    if (kv[0] == "Y") y = v;
    if (kv[0] == "WIDTH") w = v;
    if (kv[0] == "HEIGHT") h = v;
  }
  return QRect(x, y, w, h);
}

bool SendKeys(unsigned long window, const QStringList& keys) {
  // --sync waits until the focus has moved, so the keys reach this window.
  const RunResult focus = Xdotool({"windowfocus", "--sync", QString::number(window)});
  if (!focus.finished || focus.exitCode != 0) return false;
  // --clearmodifiers releases modifiers held at that moment while the keys are sent.
  QStringList args = {"key", "--clearmodifiers"};
  args << keys;
  const RunResult r = Xdotool(args);
  return r.finished && r.exitCode == 0;
}

bool TypeText(const QString& text) {
  const RunResult r = Xdotool({"type", "--delay", "20", text});
  return r.finished && r.exitCode == 0;
}

namespace {

// Where the pointer is; null when unknown.
QPoint PointerAt() {
  const RunResult r = Xdotool({"getmouselocation", "--shell"});
  if (!r.finished || r.exitCode != 0) return {};
  QPoint at;
  for (const QString& line : QString::fromStdString(r.out).split('\n')) {
    if (line.startsWith(QLatin1String("X="))) at.setX(line.mid(2).toInt());
    if (line.startsWith(QLatin1String("Y="))) at.setY(line.mid(2).toInt());
  }
  return at;
}

}  // namespace

bool ClickAt(const QPoint& screenPoint, int button) {
  // "--sync" waits for the pointer to move: where it is already, it would
  // wait for ever, so it is not moved there again.
  QStringList args;
  if (PointerAt() != screenPoint)
    args << "mousemove"
         << "--sync" << QString::number(screenPoint.x()) << QString::number(screenPoint.y());
  args << "click" << QString::number(button);
  const RunResult r = Xdotool(args);
  return r.finished && r.exitCode == 0;
}

// The point is relative to the window's top-left corner: (36,177) in a window at (100,50) clicks
// screen (136,227).
bool ClickInWindow(unsigned long window, const QPoint& point, int button) {
  const QRect at = WindowGeometry(window);
  if (at.isEmpty()) return false;
  return ClickAt(at.topLeft() + point, button);
}

}  // namespace displaytest
