// capture_bench: what a fiscal-memory reading costs the user in the
// windows, against `ecfctl capture` of the same reading.
//
//   capture_bench [--sizes N,N...] [--rounds N] [--platforms offscreen,xcb]
//                 [--programs provex,tavo] [--ecfctl PATH] [--tavo PATH]
//
// By default: for readings of 1,003, 100,003 and 199,003 lines (the system
// stops a reading at 200,000), the emulated printer on a pseudo-terminal in
// this process, and on that device, each a fresh process taking turns round
// after round: `ecfctl capture`, provex's capture (this program again as
// provex's stand-in: provex's own set-up, link, journal and window, then
// TAVO, the range and "&Executa" once the window is painted, the window
// closed at the end) and tavo's from its command line ("tavo 1 0001 END"),
// both windows offscreen and on an Xvfb of the benchmark's own, and beside
// them the floor: a bare Qt window that starts, is painted and ends. For
// each it prints the processor time per line of the WHOLE process (user and
// system time from wait4, start-up and ending included, as `ecfctl capture`
// is counted): the median of the rounds, their spread, the wall clock, and
// the window's median against ecfctl's (targets: provex at most 1.3 times,
// tavo at most 1.5 times), with the load average at the start and the end.
//
//   capture_bench --detail [--lines N] [--in-process | --serial] [--ecfctl PATH]
//
// The window's own figures inside one process, offscreen: the processor
// time of the window's thread per line for the first, the middle and the
// last thousand lines (medians, means beside them) and their ratio
// last/first (target: at most 1.10), the process's memory at its start,
// when the capture starts and at its end; on the pseudo-terminal also
// ecfctl capture's processor time per line against the window thread's
// (target: at most 3 times). Without --in-process or --serial it runs both,
// each in a process of its own so that the memory figures of one do not
// carry into the other.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench/command_line.h"
#include "bench/form_ecf.h"
#include "bench/journal.h"
#include "bench/parameter_panels.h"
#include "bench/provex_start.h"
#include "benchmarks/bench_support.h"
#include "commands/clock.h"
#include "emulator/fronts.h"
#include "platform/link_setup/link_setup.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"
#include "tests/support/fake_links.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFlatTarget = 1.10;   // last thousand lines / first thousand, medians
constexpr double kEcfctlTarget = 3.0;  // window / ecfctl capture, processor time per line (--detail)
constexpr double kProvexTarget = 1.3;  // provex's whole process / ecfctl capture's, processor time per line
constexpr double kTavoTarget = 1.5;    // tavo's whole process / ecfctl capture's

// The GUI thread's own processor time, in microseconds: what a line costs
// the program, whatever else the machine is doing.
double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
      return std::atof(line.c_str() + n + 1) / 1024;
  return -1;
}

// The moment every line request came back, taken on the link's hook.
class Stamps {
 public:
  // Room for every stamp, taken and touched before the capture starts, so
  // that the memory the capture takes is the window's, not these records'.
  void Prepare(std::size_t count) {
    stamps.assign(count, Clock::time_point());
    cpu.assign(count, 0.0);
  }
  // Down to the stamps taken, after the capture.
  void Settle() {
    stamps.resize(taken_);
    cpu.resize(taken_);
  }
  // After an exchange: the start reply, then every line request.
  void Stamp(const std::string& command) {
    if ((taken_ == 0 || command == ecf::NextLineCommand()) && taken_ < stamps.size()) {
      stamps[taken_] = Clock::now();
      cpu[taken_] = ThreadMicros();
      ++taken_;
    }
  }

  std::vector<Clock::time_point> stamps;  // the start reply, then every line request
  std::vector<double> cpu;                // the thread's processor time at the same moments

 private:
  std::size_t taken_ = 0;
};

struct Figures {
  double mean = 0, median = 0;
};

// Microseconds per line of lines [first, first + count), a line's time
// being from the reply before it to its own.
Figures PerLine(const std::vector<double>& micros, std::size_t first, std::size_t count) {
  std::vector<double> us;
  for (std::size_t i = std::max<std::size_t>(first, 1); i < first + count && i < micros.size(); ++i)
    us.push_back(micros[i] - micros[i - 1]);
  Figures f;
  if (us.empty()) return f;
  f.mean = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
  std::nth_element(us.begin(), us.begin() + static_cast<long>(us.size() / 2), us.end());
  f.median = us[us.size() / 2];
  return f;
}

long CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::count(std::istreambuf_iterator<char>(in), {}, '\n');
}

// Runs a program to its end; its processor time (user and system) in
// seconds, or -1 when it could not run or failed.
double RunForCpu(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY,
                                   0);  // its progress on standard error
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// ecfctl capture of the reductions [0001, end] from the device: processor
// time per line in microseconds, or -1.
double EcfctlMicrosPerLine(const std::string& ecfctl, const std::string& device, const char* end, long lines) {
  const double cpu = RunForCpu({ecfctl, "capture", "--port", device, "--out", "ecfctl.txt", "15", "0001", end});
  if (cpu < 0 || CountLines("ecfctl.txt") != lines) return -1;
  return cpu * 1e6 / static_cast<double>(lines);
}

int RunOne(int argc, char** argv, long lines, bool serial, const std::string& ecfctl) {
  const double rssAtStart = StatusMiB("VmRSS");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Talonex"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  // A reading of R reductions of 1000 lines each has 2 + 1000 R + 1 lines.
  constexpr int kLinesPerRecord = 1000;
  ecf::emu::PrinterOptions options;
  options.linesPerRecord = kLinesPerRecord;
  const long records = std::clamp<long>((std::max(lines, 1000L) - 3 + kLinesPerRecord - 1) / kLinesPerRecord, 1, 9999);
  options.reductions = static_cast<int>(records);
  const long expected = ecf::emu::FiscalReadingLines(records, kLinesPerRecord);

  QTemporaryDir dir;
  if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
    std::fprintf(stderr, "capture_bench: no temporary directory\n");
    return 1;
  }
  ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  vcl::SetMessageHandler([](const vcl::MessageRequest& r) {
    std::fprintf(stderr, "capture_bench: message: %s %s\n", r.text.toUtf8().constData(), r.detail.toUtf8().constData());
    return vcl::MessageAnswer::Yes;
  });

  ecf::emu::EmulatedPrinter printer(options);
  ecf::emu::InProcessSerialLink inProcess(printer);
  ecf::emu::PtyFront front;
  std::unique_ptr<ecf::serkalvo::SerkalvoLink> serialLink;
  ecf::SerialLinkBinding* inner = &inProcess;
  if (serial) {
    ecf::emu::PtyOptions pty;
    pty.printer = options;
    if (!front.Start(pty)) {
      std::fprintf(stderr, "capture_bench: %s\n", front.Error().c_str());
      return 1;
    }
    ecf::serial::PortMap ports;
    ports.Map(1, front.DevicePath());
    serialLink = std::make_unique<ecf::serkalvo::SerkalvoLink>(ports);
    inner = serialLink.get();
  }
  // The window's link: everything handed on (the reply status too), the
  // moments stamped, nothing recorded.
  ecf::test::WatchedSerialLink link(*inner);
  link.recording = false;
  Stamps timed;
  link.afterExchange = [&timed](const std::string& command) { timed.Stamp(command); };

  bench::FormECF form(link);
  form.show();
  form.ComClick(1);
  form.PaletteClick(53);
  char end[8];
  std::snprintf(end, sizeof end, "%04ld", records);
  form.Record().SetText("EdTavoIni", "0001");
  form.Record().SetText("EdTavoFim", end);
  form.Panels().Refresh();
  QApplication::processEvents();

  timed.Prepare(static_cast<std::size_t>(expected) + 2);
  const double rssBefore = StatusMiB("VmRSS");
  const Clock::time_point begin = Clock::now();
  form.BtEnviaClick();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  const double rssAfter = StatusMiB("VmRSS"), rssPeak = StatusMiB("VmHWM");
  timed.Settle();

  const std::vector<Clock::time_point>& t = timed.stamps;
  const long captured = CountLines("14122023.KLV");
  // stamps: the start reply (line 1), lines 2 .. L, then the end reply.
  const std::size_t lineStamps = t.size() > 1 ? t.size() - 1 : 0;
  std::printf(
      "capture_bench: %s link, %ld lines expected, %ld in the file, "
      "%.2f s in all (%.1f us a line)\n",
      serial ? "serial (pseudo-terminal)" : "in-process", expected, captured, seconds,
      seconds * 1e6 / static_cast<double>(std::max(captured, 1L)));
  if (captured != expected || lineStamps < 1001) {
    std::fprintf(stderr, "capture_bench: the capture did not run to its end\n");
    return 1;
  }
  std::vector<double> wall;
  for (const Clock::time_point& p : t) wall.push_back(std::chrono::duration<double, std::micro>(p - t[0]).count());
  const std::size_t middle = lineStamps / 2 - 500, last = lineStamps - 1000;
  std::printf(
      "  microseconds a line      processor time: median (mean)    "
      "wall clock: median (mean)\n");
  const auto row = [&](const char* name, std::size_t from) {
    const Figures w = PerLine(wall, from, 1000), c = PerLine(timed.cpu, from, 1000);
    std::printf("  %-22s %14.1f (%8.1f)   %14.1f (%8.1f)\n", name, c.median, c.mean, w.median, w.mean);
    return c.median;
  };
  const double first = row("first thousand lines", 1);
  row("middle thousand lines", middle);
  const double final = row("last thousand lines", last);
  const double ratio = final / first;
  std::printf(
      "  last / first thousand, processor time on the medians: %.2f "
      "(target at most %.2f: %s)\n",
      ratio, kFlatTarget, ratio <= kFlatTarget ? "met" : "NOT MET");
  const double windowPerLine = (timed.cpu[lineStamps] - timed.cpu[0]) / static_cast<double>(lineStamps);
  std::printf(
      "  processor time of the window's thread over the whole capture: "
      "%.1f us a line\n",
      windowPerLine);
  std::printf(
      "  memory (resident): %.1f MiB at the start, %.1f MiB when the "
      "capture starts, %.1f MiB at the end;"
      " peak %.1f MiB\n",
      rssAtStart, rssBefore, rssAfter, rssPeak);
  // The benchmark's own records of every line are in place before the
  // capture starts: what the capture adds is the window's.
  std::printf(
      "  memory the capture added (the window's, the benchmark's "
      "records left out): %.1f MiB\n",
      rssAfter - rssBefore);
  if (serial && !ecfctl.empty()) {
    serialLink->ClosePort(1);  // the device is opened for one program at a time
    const double perLine = EcfctlMicrosPerLine(ecfctl, front.DevicePath(), end, expected);
    if (perLine < 0) {
      std::fprintf(stderr, "capture_bench: ecfctl capture failed on %s\n", front.DevicePath().c_str());
      return 1;
    }
    std::printf(
        "  ecfctl capture, same reading on the same device: %.1f us of "
        "processor time a line"
        " (its whole process, start-up included)\n",
        perLine);
    std::printf(
        "  window / ecfctl capture, processor time a line: %.2f "
        "(target at most %.1f: %s)\n",
        windowPerLine / perLine, kEcfctlTarget, windowPerLine / perLine <= kEcfctlTarget ? "met" : "NOT MET");
  }
  std::fflush(stdout);
  return 0;
}

// ---- The whole programs, as the user pays them ----------------------------

// Waits, at most 20 s, until the shown `window` is on the screen, then lets
// it paint; false when it never came.
bool ShowOnScreen(QWidget& window) {
  const Clock::time_point bound = Clock::now() + std::chrono::seconds(20);
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && Clock::now() < bound)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QApplication::processEvents();
  return window.windowHandle() && window.windowHandle()->isExposed();
}

// provex as its main() starts it on a port (the same set-up, link, journal
// and window), then the reading the way a user asks for it once the window
// is on the screen; the window closed at the end. Exit 0 on a whole reading.
int ProvexChild(const std::string& device, const std::string& end) {
  int qtArgc = 1;
  char name[] = "provex";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  bench::SetUpProvexApplication();
  const bench::CommandLine line = bench::ParseCommandLine({"--port", "1=" + device});
  ecf::link::LinkSetup setup;
  if (line.action != bench::CommandLine::Action::Run || !setup.Configure(line.options).empty()) return 2;
  bench::InstallSerialWaitPump();
  ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});  // the day file's name
  bench::Journal journal;
  bench::FormECF form(setup.SerialLink());
  form.SetJournal(&journal);
  vcl::SetMessageHandler([](const vcl::MessageRequest&) { return vcl::MessageAnswer::Yes; });
  bench::UseIconAfterFirstPaint(form);
  form.show();
  ShowOnScreen(form);  // on the screen and painted before the user can click
  form.ComClick(1);
  form.PaletteClick(53);
  form.Record().SetText("EdTavoIni", "0001");
  form.Record().SetText("EdTavoFim", end);
  form.Panels().Refresh();
  QApplication::processEvents();
  form.BtEnviaClick();
  QApplication::processEvents();  // the window as the capture left it, painted
  form.close();
  return form.LastCaptureEnding() == ecf::capture::Ending::Whole ? 0 : 1;
}

// The floor beside them: a bare Qt window (one label, the bench's size) that
// starts, is painted on the screen and ends, reading nothing. No window
// program can cost less than this.
int BareWindowChild() {
  int qtArgc = 1;
  char name[] = "bare_window";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  QLabel window(QStringLiteral("Qt"));
  window.resize(627, 425);
  window.show();
  const bool shown = ShowOnScreen(window);
  window.close();
  return shown ? 0 : 1;
}

struct Run {
  double cpu = -1;  // user and system time of the whole process, seconds
  double wall = 0;  // seconds
  int round = -1;
};

// Runs a program to its end in `dir` with `env`; its processor time from
// wait4, or cpu -1 when it could not run or failed.
Run RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& dir) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string here = QDir::currentPath().toStdString();
  Run run;
  if (!QDir::setCurrent(QString::fromStdString(dir))) return run;
  const Clock::time_point begin = Clock::now();
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  QDir::setCurrent(QString::fromStdString(here));
  if (failed) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wall = std::chrono::duration<double>(Clock::now() - begin).count();
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

// An Xvfb of the benchmark's own (it picks its display number and says it
// through -displayfd); gone with the object.
class VirtualDisplay {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                     "1024x768x24",   "-nolisten",  "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed) {
      close(fds[0]);
      pid_ = -1;
      return false;
    }
    // Its number, within 10 s.
    pollfd p{fds[0], POLLIN, 0};
    char buffer[32] = {};
    std::size_t got = 0;
    const Clock::time_point bound = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < bound && got < sizeof buffer - 1 && (got == 0 || buffer[got - 1] != '\n')) {
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    if (got == 0) return false;
    display_ = ":" + std::to_string(std::atoi(buffer));
    return true;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Contender {
  std::string name;
  std::vector<std::string> args;  // without the device and the range
  std::vector<std::string> env;
  std::string file;     // the reading's file, in its folder
  long extraLines = 0;  // lines of the file besides the reading's (tavo's blank first line)
  std::vector<Run> runs;
  bool floor = false;  // the bare window: reads nothing, writes no file
};

std::string LoadText() {
  double load[3] = {-1, -1, -1};
  getloadavg(load, 3);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    if (comma > from) out.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

// provex's capture (this benchmark's stand-in for it, see ProvexChild) and
// tavo's from its command line, each against `ecfctl capture` of the same
// reading from the same emulated printer on the same pseudo-terminal; every
// program a fresh process, the contenders taking turns, processor time of
// the whole process (start-up included) from wait4.
int Compare(const std::vector<long>& sizes, int rounds, const std::vector<std::string>& platforms,
            const std::vector<std::string>& programs, const std::string& ecfctl, const std::string& tavo) {
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  VirtualDisplay display;
  const bool wantsX = std::find(platforms.begin(), platforms.end(), "xcb") != platforms.end();
  if (wantsX && !display.Start()) {
    std::fprintf(stderr, "capture_bench: Xvfb did not start\n");
    return 1;
  }
  const std::string root = work.path().toStdString();
  QDir(work.path()).mkpath(QStringLiteral("home"));
  std::vector<std::string> base;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) && v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("HOME=", 0) && v.rfind("XDG_", 0))
      base.push_back(v);
  }
  base.push_back("HOME=" + root + "/home");
  base.push_back("XDG_DATA_HOME=" + root + "/home/data");
  base.push_back("XDG_CONFIG_HOME=" + root + "/home/config");
  const std::string self = "/proc/self/exe";
  char selfPath[4096] = {};
  const ssize_t n = readlink(self.c_str(), selfPath, sizeof selfPath - 1);
  if (n <= 0) return 1;

  std::vector<Contender> contenders;
  contenders.push_back({"ecfctl capture", {ecfctl, "capture"}, base, "ecfctl.txt", 0, {}});
  for (const std::string& platform : platforms) {
    std::vector<std::string> env = base;
    env.push_back("QT_QPA_PLATFORM=" + platform);
    if (platform == "xcb") env.push_back("DISPLAY=" + display.Name());
    const std::string where = platform == "xcb" ? "X display" : "offscreen";
    for (const std::string& program : programs) {
      if (program == "provex")
        contenders.push_back({"provex, " + where, {selfPath, "--provex-child"}, env, "14122023.KLV", 0, {}});
      if (program == "tavo") contenders.push_back({"tavo, " + where, {tavo}, env, "LEITURA.MFR", 1, {}});
    }
    contenders.push_back({"bare Qt window, " + where, {selfPath, "--bare-window-child"}, env, "", 0, {}, true});
  }
  int failed = 0;
  for (const long lines : sizes) {
    constexpr int kLinesPerRecord = 1000;
    ecf::emu::PrinterOptions options;
    options.linesPerRecord = kLinesPerRecord;
    const long records =
        std::clamp<long>((std::max(lines, 1000L) - 3 + kLinesPerRecord - 1) / kLinesPerRecord, 1, 9999);
    options.reductions = static_cast<int>(records);
    const long expected = ecf::emu::FiscalReadingLines(records, kLinesPerRecord);
    ecf::emu::PtyFront front;
    ecf::emu::PtyOptions pty;
    pty.printer = options;
    if (!front.Start(pty)) {
      std::fprintf(stderr, "capture_bench: %s\n", front.Error().c_str());
      return 1;
    }
    const std::string device = front.DevicePath();
    char end[8];
    std::snprintf(end, sizeof end, "%04ld", records);
    for (Contender& c : contenders) c.runs.clear();
    const std::string loadBefore = LoadText();
    for (int round = 0; round < rounds; ++round) {
      // Each round starts with another contender, so that none always runs
      // right after the same one.
      for (std::size_t k = 0; k < contenders.size(); ++k) {
        Contender& c = contenders[(k + static_cast<std::size_t>(round)) % contenders.size()];
        const std::string dir = root + "/run";
        QDir(QString::fromStdString(dir)).removeRecursively();
        QDir().mkpath(QString::fromStdString(dir));
        std::vector<std::string> args = c.args;
        if (c.floor) {
          // nothing to read
        } else if (c.name == "ecfctl capture") {
          args.insert(args.end(), {"--port", device, "--out", c.file, "15", "0001", end});
        } else if (c.args[0] == tavo) {
          args.insert(args.end(), {"--port", "1=" + device, "1", "0001", end});
        } else {
          args.insert(args.end(), {device, end});
        }
        Run run = RunChild(args, c.env, dir);
        if (run.cpu >= 0 && !c.floor && CountLines(dir + "/" + c.file) != expected + c.extraLines) run.cpu = -1;
        if (run.cpu < 0) {
          std::fprintf(stderr, "capture_bench: %s failed at %ld lines\n", c.name.c_str(), expected);
          failed = 1;
          continue;
        }
        run.round = round;
        c.runs.push_back(run);
      }
    }
    std::printf(
        "capture_bench: %ld lines, %d rounds, whole processes on one "
        "pseudo-terminal; load average %s at the"
        " start, %s at the end\n",
        expected, rounds, loadBefore.c_str(), LoadText().c_str());
    std::printf("  %-24s %34s %14s %10s\n", "", "processor time a line, us: median", "(min .. max)", "wall, s");
    double anchor = 0;
    // Each round's run against `ecfctl capture`'s in the same round: what
    // the load did to that round it did to both.
    std::vector<double> anchorByRound(static_cast<std::size_t>(rounds), -1);
    for (const Run& r : contenders.front().runs) anchorByRound[static_cast<std::size_t>(r.round)] = r.cpu;
    for (const Contender& c : contenders) {
      std::vector<double> perLine, wall;
      for (const Run& r : c.runs) {
        perLine.push_back(r.cpu * 1e6 / static_cast<double>(expected));
        wall.push_back(r.wall);
      }
      if (perLine.empty()) continue;
      const double median = ecf::bench_support::Median(perLine);
      if (c.name == "ecfctl capture") anchor = median;
      const auto [lo, hi] = std::minmax_element(perLine.begin(), perLine.end());
      char ratio[64] = "";
      if (c.floor && anchor > 0) {
        std::snprintf(ratio, sizeof ratio, "  %.2f x ecfctl (the floor of any window)", median / anchor);
      } else if (c.name != "ecfctl capture" && anchor > 0) {
        const bool isTavo = c.name.rfind("tavo", 0) == 0;
        const double target = isTavo ? kTavoTarget : kProvexTarget;
        std::snprintf(ratio, sizeof ratio, "  %.2f x ecfctl (target %.1f: %s)", median / anchor, target,
                      median / anchor <= target ? "met" : "NOT MET");
      }
      std::printf("  %-24s %34.1f %6.1f .. %-6.1f %8.2f%s\n", c.name.c_str(), median, *lo, *hi,
                  ecf::bench_support::Median(wall), ratio);
      std::vector<double> paired;
      for (const Run& r : c.runs)
        if (anchorByRound[static_cast<std::size_t>(r.round)] > 0 && &c != &contenders.front())
          paired.push_back(r.cpu / anchorByRound[static_cast<std::size_t>(r.round)]);
      if (!paired.empty()) {
        const auto [plo, phi] = std::minmax_element(paired.begin(), paired.end());
        std::printf("  %-24s %34s %.2f (%.2f .. %.2f)\n", "", "the rounds' own ratios to ecfctl: median",
                    ecf::bench_support::Median(paired), *plo, *phi);
      }
    }
    std::fflush(stdout);
  }
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && !std::strcmp(argv[1], "--provex-child")) return ProvexChild(argv[2], argv[3]);
  if (argc == 2 && !std::strcmp(argv[1], "--bare-window-child")) return BareWindowChild();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  long lines = 100000;
  int modes = 0;  // 1 in-process, 2 serial, 0 both
  bool detail = false;
  std::string ecfctl = ECFCTL_PATH, tavo = TAVO_PATH;
  std::vector<long> sizes = {1000, 100000, 199003};
  int rounds = 5;
  std::vector<std::string> platforms = {"offscreen", "xcb"}, programs = {"provex", "tavo"};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) {
      lines = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--detail")) {
      detail = true;
    } else if (!std::strcmp(argv[i], "--serial")) {
      modes = 2;
    } else if (!std::strcmp(argv[i], "--in-process")) {
      modes = 1;
    } else if (!std::strcmp(argv[i], "--ecfctl") && i + 1 < argc) {
      ecfctl = argv[++i];
    } else if (!std::strcmp(argv[i], "--tavo") && i + 1 < argc) {
      tavo = argv[++i];
    } else if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc) {
      sizes.clear();
      for (const std::string& s : SplitCommas(argv[++i])) sizes.push_back(std::atol(s.c_str()));
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--platforms") && i + 1 < argc) {
      platforms = SplitCommas(argv[++i]);
    } else if (!std::strcmp(argv[i], "--programs") && i + 1 < argc) {
      programs = SplitCommas(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: capture_bench [--sizes N,N...] [--rounds N] "
                   "[--platforms offscreen,xcb]"
                   " [--programs provex,tavo] [--ecfctl PATH] [--tavo PATH]\n"
                   "       capture_bench --detail [--lines N] "
                   "[--in-process | --serial] [--ecfctl PATH]\n");
      return 2;
    }
  }
  if (!detail) return Compare(sizes, rounds, platforms, programs, ecfctl, tavo);
  if (modes != 0) return RunOne(argc, argv, lines, modes == 2, ecfctl);
  // Both, each in a fresh process.
  const std::string self = "/proc/self/exe", count = std::to_string(lines);
  int failed = 0;
  for (const char* mode : {"--in-process", "--serial"}) {
    std::fflush(stdout);
    std::vector<std::string> args = {argv[0], "--detail", "--lines", count, mode, "--ecfctl", ecfctl};
    std::vector<char*> childArgv;
    for (std::string& a : args) childArgv.push_back(a.data());
    childArgv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, childArgv.data(), environ) != 0) return 1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
  }
  return failed;
}
