// Monitor benchmark: what `ecfctl monitor` adds to one exchange, against
// the same exchange straight to the printer, in one run.
//
// Two emulated printers on pseudo-terminals, made alike: a minimal client
// (write, poll, read to the "}") talks to the first directly, and to the
// second through `ecfctl monitor` (the whole program, a process of its own,
// its decoded lines going to a file). The two take turns in blocks so that
// drift of the machine hits both alike; each round trip is timed on its
// own, and a run's figures are taken on the medians. Runs pinned (every
// thread of the benchmark, the printers and the monitor on one core) and
// unpinned alternate; the median run of each and the spread are printed,
// with the load average and the monitor's own processor time per exchange.
// Then the same at 9600 baud, the printers pacing their replies as the line
// would, as a real printer answers.
//
// Targets: through the monitor at most 1.10 times the direct exchange, and
// under 1 ms added per exchange. Prints the figures; no test, never run by
// ctest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "benchmarks/bench_support.h"
#include "benchmarks/raw_loop.h"
#include "emulator/fronts.h"
#include "protocol/frames.h"

namespace {

using namespace ecf;
using bench_support::Median;
using bench_support::Pin;
using bench_support::PinnedCore;
using bench_support::RawLoop;

struct Plan {
  const char* name;
  int baud;  // 0: the printers answer at once
  int runs;  // per mode
  int blocks;
  int perBlock;
  int warmUp;
};

const Plan kPlans[] = {
    {"unpaced", 0, 5, 20, 250, 200},
    {"9600 baud", 9600, 2, 6, 15, 3},
};

using Samples = std::vector<double>;

// The monitor's processor time so far, in seconds (user and system).
double ProcessorSeconds(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string field;
  for (char c : stat.substr(close + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (fields.size() < 13) return 0;
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  return one + " " + five;
}

struct Run {
  double direct = 0, monitored = 0;  // medians, microseconds
  double monitorCpuUs = 0;           // the monitor's processor time per exchange
  double Ratio() const { return monitored / direct; }
  double Added() const { return monitored - direct; }
};

bool Block(RawLoop& side, const std::string& command, int count, Samples& samples) {
  QElapsedTimer clock;
  for (int i = 0; i < count; ++i) {
    clock.start();
    const bool ok = side.RoundTrip(command);
    const double ns = static_cast<double>(clock.nsecsElapsed());
    const std::string reply = side.Reply();
    if (!ok || reply.compare(0, 6, ".+0000") != 0 || reply.back() != '}') {
      std::fprintf(stderr, "a round trip failed or read other bytes: \"%s\"\n", reply.c_str());
      return false;
    }
    samples.push_back(ns);
  }
  return true;
}

bool OneRun(const Plan& plan, bool pinned, const cpu_set_t& all, Run& run) {
  // Pinned before anything starts: the printers' threads and the monitor's
  // process inherit it.
  if (!Pin(pinned, all)) {
    std::perror("sched_setaffinity");
    return false;
  }
  emu::PtyOptions options;
  options.baud = plan.baud;
  emu::PtyFront direct, behind;
  if (!direct.Start(options) || !behind.Start(options)) {
    std::fprintf(stderr, "the emulated printers did not start\n");
    return false;
  }
  QTemporaryDir dir;
  const QString link = dir.filePath("pdv");
  QProcess monitor;
  monitor.setStandardOutputFile(dir.filePath("monitor.out"));
  monitor.start(QStringLiteral(ECFCTL_PATH), {"monitor", "--port", QString::fromStdString("1=" + behind.DevicePath()),
                                              "--app-link", link, "--timeout", "5"});
  monitor.setReadChannel(QProcess::StandardError);
  QByteArray err;
  while (!err.contains("Ctrl-C termina.") && monitor.waitForReadyRead(10000)) err += monitor.readAllStandardError();
  if (!err.contains("Ctrl-C termina.")) {
    std::fprintf(stderr, "the monitor did not start: %s\n", err.constData());
    return false;
  }
  bool ok = true;
  {
    RawLoop straight(direct.DevicePath()), through(link.toStdString());
    const std::string command = CommandFrame("23", "");  // the printer's status
    Samples a, b, unused;
    ok = straight.Ok() && through.Ok() && Block(straight, command, plan.warmUp, unused) &&
         Block(through, command, plan.warmUp, unused);
    const double cpuBefore = ProcessorSeconds(monitor.processId());
    for (int block = 0; ok && block < plan.blocks; ++block) {
      // Each side goes first in turn.
      if (block % 2 == 0)
        ok = Block(straight, command, plan.perBlock, a) && Block(through, command, plan.perBlock, b);
      else
        ok = Block(through, command, plan.perBlock, b) && Block(straight, command, plan.perBlock, a);
    }
    const double cpuAfter = ProcessorSeconds(monitor.processId());
    if (ok) {
      run.direct = Median(a) / 1000;
      run.monitored = Median(b) / 1000;
      run.monitorCpuUs = (cpuAfter - cpuBefore) * 1e6 / static_cast<double>(b.size());
    }
  }
  monitor.terminate();
  monitor.waitForFinished(20000);
  return ok;
}

void Summary(const Plan& plan, const char* mode, const std::vector<Run>& runs) {
  Samples ratios, added, direct, monitored, cpu;
  for (const Run& r : runs) {
    ratios.push_back(r.Ratio());
    added.push_back(r.Added());
    direct.push_back(r.direct);
    monitored.push_back(r.monitored);
    cpu.push_back(r.monitorCpuUs);
  }
  const double ratio = Median(ratios), plus = Median(added);
  std::printf(
      "%-10s %-9s ratio monitored/direct: median %.3f, spread %.3f to %.3f over %zu runs; median direct %.1f us,"
      " monitored %.1f us, added %.1f us (spread %.1f to %.1f); monitor's processor time %.1f us an exchange"
      " (target at most 1.10 and under 1000 us added: %s)\n",
      plan.name, mode, ratio, *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), runs.size(), Median(direct), Median(monitored), plus,
      *std::min_element(added.begin(), added.end()), *std::max_element(added.begin(), added.end()), Median(cpu),
      ratio <= 1.10 && plus < 1000 ? "met" : "NOT MET");
}

int Measure(const Plan& plan) {
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) {
    std::perror("sched_getaffinity");
    return 1;
  }
  std::printf(
      "%-10s %d runs pinned to core %d and %d unpinned, alternating; each run %d blocks of %d round trips a"
      " side (status, 23), medians; load average %s\n",
      plan.name, plan.runs, PinnedCore(all), plan.runs, plan.blocks, plan.perBlock, LoadAverage().c_str());
  std::vector<Run> pinned, unpinned;
  for (int i = 0; i < 2 * plan.runs; ++i) {
    const bool pin = i % 2 == 0;
    Run run;
    if (!OneRun(plan, pin, all, run)) {
      Pin(false, all);
      return 1;
    }
    (pin ? pinned : unpinned).push_back(run);
    std::printf(
        "%-10s run %2d %-9s median direct %8.1f us, monitored %8.1f us, ratio %.3f, added %.1f us,"
        " monitor %.1f us of processor an exchange\n",
        plan.name, i / 2 + 1, pin ? "pinned" : "unpinned", run.direct, run.monitored, run.Ratio(), run.Added(),
        run.monitorCpuUs);
    std::fflush(stdout);
  }
  Pin(false, all);
  Summary(plan, "pinned", pinned);
  Summary(plan, "unpinned", unpinned);
  std::printf("%-10s load average at the end %s\n", plan.name, LoadAverage().c_str());
  return 0;
}

}  // namespace

// monitor_benchmark [unpaced | paced]: both by default.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string which = argc > 1 ? argv[1] : "";
  if (!which.empty() && which != "unpaced" && which != "paced") {
    std::fprintf(stderr, "usage: monitor_benchmark [unpaced | paced]\n");
    return 2;
  }
  int failed = 0;
  if (which.empty() || which == "unpaced") failed |= Measure(kPlans[0]);
  std::fflush(stdout);
  if (which.empty() || which == "paced") failed |= Measure(kPlans[1]);
  return failed;
}
