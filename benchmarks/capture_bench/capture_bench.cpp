// capture_bench: captures a fiscal-memory reading of 100,000 lines (or
// --lines N) from the emulated printer in the bench window, offscreen, the
// way a user does it (TAVO, the range, "&Executa"), and prints:
//   - processor time of the window's thread per line, for the first, the
//     middle and the last thousand lines (medians, means beside them), and
//     the ratio last/first on the medians (target: at most 1.10);
//   - the processor time per line over the whole capture;
//   - the process's memory (resident set, from /proc/self/status) at its
//     start, when the capture starts and when it ends, and its peak;
//   - on the pseudo-terminal, the processor time per line of `ecfctl
//     capture` reading the same reading from the same device (from the
//     child's resource usage), and the window's cost against it (target: at
//     most 3 times).
//
//   capture_bench [--lines N] [--in-process | --serial] [--ecfctl PATH]
//
// Without --in-process or --serial it runs both, one after the other, each
// in a process of its own so that the memory figures of one do not carry
// into the other. --serial puts the printer on a pseudo-terminal behind the
// real serial link (its thread answers in this process, outside the window's
// thread); --in-process has the link call the printer directly.
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTemporaryDir>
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
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench/form_ecf.h"
#include "bench/parameter_panels.h"
#include "commands/clock.h"
#include "emulator/fronts.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"
#include "tests/support/fake_links.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFlatTarget = 1.10;   // last thousand lines / first thousand, medians
constexpr double kEcfctlTarget = 3.0;  // window / ecfctl capture, processor time per line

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
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // its progress on standard error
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
  std::printf("capture_bench: %s link, %ld lines expected, %ld in the file, %.2f s in all (%.1f us a line)\n",
              serial ? "serial (pseudo-terminal)" : "in-process", expected, captured, seconds,
              seconds * 1e6 / static_cast<double>(std::max(captured, 1L)));
  if (captured != expected || lineStamps < 1001) {
    std::fprintf(stderr, "capture_bench: the capture did not run to its end\n");
    return 1;
  }
  std::vector<double> wall;
  for (const Clock::time_point& p : t) wall.push_back(std::chrono::duration<double, std::micro>(p - t[0]).count());
  const std::size_t middle = lineStamps / 2 - 500, last = lineStamps - 1000;
  std::printf("  microseconds a line      processor time: median (mean)    wall clock: median (mean)\n");
  const auto row = [&](const char* name, std::size_t from) {
    const Figures w = PerLine(wall, from, 1000), c = PerLine(timed.cpu, from, 1000);
    std::printf("  %-22s %14.1f (%8.1f)   %14.1f (%8.1f)\n", name, c.median, c.mean, w.median, w.mean);
    return c.median;
  };
  const double first = row("first thousand lines", 1);
  row("middle thousand lines", middle);
  const double final = row("last thousand lines", last);
  const double ratio = final / first;
  std::printf("  last / first thousand, processor time on the medians: %.2f (target at most %.2f: %s)\n", ratio,
              kFlatTarget, ratio <= kFlatTarget ? "met" : "NOT MET");
  const double windowPerLine = (timed.cpu[lineStamps] - timed.cpu[0]) / static_cast<double>(lineStamps);
  std::printf("  processor time of the window's thread over the whole capture: %.1f us a line\n", windowPerLine);
  std::printf(
      "  memory (resident): %.1f MiB at the start, %.1f MiB when the capture starts, %.1f MiB at the end;"
      " peak %.1f MiB\n",
      rssAtStart, rssBefore, rssAfter, rssPeak);
  // The benchmark's own records of every line are in place before the
  // capture starts: what the capture adds is the window's.
  std::printf("  memory the capture added (the window's, the benchmark's records left out): %.1f MiB\n",
              rssAfter - rssBefore);
  if (serial && !ecfctl.empty()) {
    serialLink->ClosePort(1);  // the device is opened for one program at a time
    const double perLine = EcfctlMicrosPerLine(ecfctl, front.DevicePath(), end, expected);
    if (perLine < 0) {
      std::fprintf(stderr, "capture_bench: ecfctl capture failed on %s\n", front.DevicePath().c_str());
      return 1;
    }
    std::printf(
        "  ecfctl capture, same reading on the same device: %.1f us of processor time a line"
        " (its whole process, start-up included)\n",
        perLine);
    std::printf("  window / ecfctl capture, processor time a line: %.2f (target at most %.1f: %s)\n",
                windowPerLine / perLine, kEcfctlTarget, windowPerLine / perLine <= kEcfctlTarget ? "met" : "NOT MET");
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  long lines = 100000;
  int modes = 0;  // 1 in-process, 2 serial, 0 both
  std::string ecfctl = ECFCTL_PATH;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) {
      lines = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--serial")) {
      modes = 2;
    } else if (!std::strcmp(argv[i], "--in-process")) {
      modes = 1;
    } else if (!std::strcmp(argv[i], "--ecfctl") && i + 1 < argc) {
      ecfctl = argv[++i];
    } else {
      std::fprintf(stderr, "usage: capture_bench [--lines N] [--in-process | --serial] [--ecfctl PATH]\n");
      return 2;
    }
  }
  if (modes != 0) return RunOne(argc, argv, lines, modes == 2, ecfctl);
  // Both, each in a fresh process.
  const std::string self = "/proc/self/exe", count = std::to_string(lines);
  int failed = 0;
  for (const char* mode : {"--in-process", "--serial"}) {
    std::fflush(stdout);
    std::vector<std::string> args = {argv[0], "--lines", count, mode, "--ecfctl", ecfctl};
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
