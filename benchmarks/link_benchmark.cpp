// Link benchmark: how much our serial code costs over the bare device, both
// against the same emulated printer on a pseudo-terminal.
//
// 1. Round trip: one command and its reply, through the bench's link library
//    and the command exchange, against a minimal write/poll/read loop on the
//    same device written here. Both write the same command and read the same
//    reply bytes (checked). The two take turns in blocks so that drift of the
//    machine hits both alike; each round trip is timed on its own and a run's
//    ratio is taken on the medians. Several runs pinned (the client and the
//    emulated printer's thread on one core, so that no cross-core wake-up
//    hides the difference) and several unpinned, alternating; the median run
//    and the spread of each are printed. Target: ours at most 1.05 times the
//    raw loop, pinned and unpinned.
// 2. Capture: `ecfctl capture` of a reading of 1,000 lines from the emulated
//    printer pacing its replies at 9600 baud, against the time the bytes of
//    every command and reply need on the wire (10 bits a byte), then the raw
//    loop reading the same reading, which shows what the emulated printer's
//    pacing itself adds. Each client several times; medians. Target: ecfctl
//    at most 1.05 times the wire time.
// 3. count ours|raw N: N round trips of one side, untimed, for an
//    instruction count under callgrind (see docs/benchmarks.md).
//
// Prints the figures; not a test, and never run by ctest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <termios.h>
#include <unistd.h>

#include "benchmarks/bench_support.h"
#include "benchmarks/our_loop.h"
#include "benchmarks/timed_block.h"
#include "benchmarks/raw_loop.h"
#include "emulator/fronts.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/exchange.h"
#include "protocol/formatters.h"
#include "protocol/frames.h"
#include "tests/support/program_runner.h"

namespace {

using namespace ecf;
using bench_support::Median;
using bench_support::Pin;
using bench_support::PinnedCore;
using bench_support::RawLoop;

constexpr int kBlocks = 20;
constexpr int kRoundTripsPerBlock = 250;
constexpr int kWarmUp = 200;
constexpr int kRuns = 5;  // per mode, pinned and unpinned
constexpr int kCaptureBaud = 9600;
constexpr int kCaptureLines = 1000;
constexpr int kCaptureRuns = 3;

using Samples = std::vector<double>;

using Ours = bench_support::OurLoop;

template <typename Side>
bool Block(const std::string& device, const std::string& command, const std::string& expected, Samples& samples,
           Samples& blocks) {
  return bench_support::TimedBlock<Side>(device, command, expected, {kWarmUp, kRoundTripsPerBlock}, samples, &blocks);
}

struct Run {
  double ours = 0, raw = 0;            // medians, microseconds
  double oursBlock = 0, rawBlock = 0;  // medians of the whole blocks' time a round trip, microseconds
  double Ratio() const { return ours / raw; }
  double BlockRatio() const { return oursBlock / rawBlock; }
};

bool OneRun(bool pinned, const cpu_set_t& all, Run& run) {
  if (!Pin(pinned, all)) {
    std::perror("sched_setaffinity");
    return false;
  }
  emu::PtyFront front;
  if (!front.Start({})) {
    std::fprintf(stderr, "the emulated printer did not start: %s\n", front.Error().c_str());
    return false;
  }
  // A reading line request outside a reading: a short error reply every time.
  const std::string command = NextLineCommand();
  const std::string expected = emu::EmulatedPrinter(front.Printer()).Handle(command).value_or("");
  Samples ours, raw, oursBlocks, rawBlocks;
  for (int block = 0; block < kBlocks; ++block) {
    if (!Block<Ours>(front.DevicePath(), command, expected, ours, oursBlocks) ||
        !Block<RawLoop>(front.DevicePath(), command, expected, raw, rawBlocks))
      return false;
  }
  run.ours = Median(ours) / 1000;
  run.raw = Median(raw) / 1000;
  run.oursBlock = Median(oursBlocks) / 1000;
  run.rawBlock = Median(rawBlocks) / 1000;
  return true;
}

void Summary(const char* name, const std::vector<Run>& runs) {
  Samples ratios, ours, raw, blockRatios;
  for (const Run& r : runs) {
    ratios.push_back(r.Ratio());
    ours.push_back(r.ours);
    raw.push_back(r.raw);
    blockRatios.push_back(r.BlockRatio());
  }
  const double median = Median(ratios);
  std::printf(
      "round trip   %-9s ratio ours/raw: median %.3f, spread %.3f to %.3f over %zu runs;"
      " median ours %.1f us, raw %.1f us (target at most 1.05: %s)\n",
      name, median, *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
      runs.size(), Median(ours), Median(raw), median <= 1.05 ? "met" : "NOT MET");
  // The whole blocks' time: what a run of exchanges costs, the round trips
  // the machine delayed included.
  const double block = Median(blockRatios);
  std::printf(
      "round trip   %-9s whole blocks' time ours/raw: median %.3f, spread %.3f to %.3f (target at most "
      "1.03: %s)\n",
      name, block, *std::min_element(blockRatios.begin(), blockRatios.end()),
      *std::max_element(blockRatios.begin(), blockRatios.end()), block <= 1.03 ? "met" : "NOT MET");
}

int RoundTrip() {
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) {
    std::perror("sched_getaffinity");
    return 1;
  }
  double load[1] = {-1};
  getloadavg(load, 1);
  std::printf(
      "round trip   %d runs pinned to core %d and %d unpinned, alternating; each run %d blocks of %d"
      " round trips a side, medians; load average %.2f\n",
      kRuns, PinnedCore(all), kRuns, kBlocks, kRoundTripsPerBlock, load[0]);
  std::vector<Run> pinned, unpinned;
  for (int i = 0; i < 2 * kRuns; ++i) {
    const bool pin = i % 2 == 0;
    Run run;
    if (!OneRun(pin, all, run)) {
      std::fprintf(stderr, "a round trip failed\n");
      Pin(false, all);
      return 1;
    }
    (pin ? pinned : unpinned).push_back(run);
    std::printf("round trip   run %2d %-9s median ours %6.1f us, raw %6.1f us, ratio %.3f; whole blocks %.3f\n",
                i / 2 + 1, pin ? "pinned" : "unpinned", run.ours, run.raw, run.Ratio(), run.BlockRatio());
    std::fflush(stdout);
  }
  Pin(false, all);
  Summary("pinned", pinned);
  Summary("unpinned", unpinned);
  getloadavg(load, 1);
  std::printf("round trip   load average %.2f at the end\n", load[0]);
  return 0;
}

// N round trips of one side, untimed: what callgrind counts per exchange.
int Count(const std::string& side, int n) {
  emu::PtyFront front;
  if (!front.Start({})) return 1;
  const std::string command = NextLineCommand();
  bool ok = true;
  if (side == "ours") {
    Ours ours(front.DevicePath());
    for (int i = 0; ok && i < n; ++i) ok = ours.RoundTrip(command);
  } else {
    RawLoop raw(front.DevicePath());
    for (int i = 0; ok && i < n; ++i) ok = raw.RoundTrip(command);
  }
  return ok ? 0 : 1;
}

// One capture by ecfctl and one by the raw loop, each from a fresh printer.
bool OneCapture(const char* ecfctl, double& ecfctlSeconds, double& rawSeconds, double& wireSeconds, int& lines,
                long long& bytes) {
  // A fiscal-memory reading of R reductions of one line each has R + 3 lines.
  emu::PtyOptions options;
  options.baud = kCaptureBaud;
  options.printer.reductions = kCaptureLines - 3;
  options.printer.linesPerRecord = 1;
  const std::string last = PreencheZeros(std::to_string(kCaptureLines - 3), 4);
  const std::string start = CaptureByReductions("0001", last);
  emu::PtyFront front;
  if (!front.Start(options)) {
    std::fprintf(stderr, "the emulated printer did not start: %s\n", front.Error().c_str());
    return false;
  }
  // The bytes on the wire, worked out on a copy of the printer.
  emu::EmulatedPrinter copy(front.Printer());
  bytes = 0;
  lines = 0;
  for (std::string command = start;; command = NextLineCommand()) {
    const std::string reply = copy.Handle(command).value_or("");
    bytes += static_cast<long long>(command.size() + reply.size());
    if (reply.size() > 1 && reply[1] == ']') break;
    if (ParseReply(reply).kind != ReplyClass::Success || lines > kCaptureLines) {
      std::fprintf(stderr, "the emulated printer did not give the reading: %s\n", reply.c_str());
      return false;
    }
    ++lines;
  }
  wireSeconds = static_cast<double>(bytes) * 10 / kCaptureBaud;

  QTemporaryDir dir;
  ecf::test::RunSetup setup;
  setup.boundMs = 10 * 60 * 1000;
  QElapsedTimer clock;
  clock.start();
  const ecf::test::ProgramRun capture =
      ecf::test::RunProgram(QString::fromLocal8Bit(ecfctl),
                            {"capture", "--port", QString::fromStdString(front.DevicePath()), "--out",
                             dir.filePath("reading.txt"), "15", "0001", QString::fromStdString(last)},
                            setup);
  if (!capture.finished || capture.exitCode != 0) {
    std::fprintf(stderr, "the capture failed: %s\n", capture.err.c_str());
    return false;
  }
  ecfctlSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

  // The same reading through the raw loop, from a printer of its own.
  front.Stop();
  if (!front.Start(options)) return false;
  RawLoop raw(front.DevicePath());
  QElapsedTimer rawClock;
  rawClock.start();
  bool ok = raw.Ok() && raw.RoundTrip(start);
  for (int i = 0; ok && i < lines; ++i) ok = raw.RoundTrip(NextLineCommand());
  rawSeconds = static_cast<double>(rawClock.nsecsElapsed()) / 1e9;
  return ok;
}

int Capture(const char* ecfctl, int runs) {
  Samples ecfctlRuns, rawRuns;
  double wire = 0;
  int lines = 0;
  long long bytes = 0;
  for (int i = 0; i < runs; ++i) {
    double e = 0, r = 0;
    if (!OneCapture(ecfctl, e, r, wire, lines, bytes)) return 1;
    ecfctlRuns.push_back(e);
    rawRuns.push_back(r);
    std::printf("capture      run %d: ecfctl capture %.2f s (%.3f of the wire), raw loop %.2f s (%.3f)\n", i + 1, e,
                e / wire, r, r / wire);
    std::fflush(stdout);
  }
  const double e = Median(ecfctlRuns), r = Median(rawRuns);
  std::printf(
      "capture      %d lines, %lld bytes on the wire at %d baud: wire %.2f s; medians of %d runs:"
      " ecfctl capture %.2f s (spread %.2f to %.2f), raw loop %.2f s (spread %.2f to %.2f)\n",
      lines, bytes, kCaptureBaud, wire, runs, e, *std::min_element(ecfctlRuns.begin(), ecfctlRuns.end()),
      *std::max_element(ecfctlRuns.begin(), ecfctlRuns.end()), r, *std::min_element(rawRuns.begin(), rawRuns.end()),
      *std::max_element(rawRuns.begin(), rawRuns.end()));
  std::printf("capture      ratio ecfctl/wire = %.3f (target at most 1.05: %s); raw loop/wire = %.3f\n", e / wire,
              e / wire <= 1.05 ? "met" : "NOT MET", r / wire);
  return 0;
}

}  // namespace

// link_benchmark [round-trip | capture [RUNS] | count ours|raw N] [--ecfctl PATH]:
// round trip and capture by default.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* ecfctl = ECFCTL_PATH;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--ecfctl") {
      ecfctl = argv[i + 2];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      break;
    }
  const std::string which = args.empty() ? "" : args[0];
  if (which == "count" && args.size() == 3) return Count(args[1], std::atoi(args[2].c_str()));
  if (!which.empty() && which != "round-trip" && which != "capture") {
    std::fprintf(stderr, "usage: link_benchmark [round-trip | capture [RUNS] | count ours|raw N] [--ecfctl PATH]\n");
    return 2;
  }
  int failed = 0;
  if (which.empty() || which == "round-trip") failed |= RoundTrip();
  std::fflush(stdout);
  const int runs = which == "capture" && args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : kCaptureRuns;
  if (which.empty() || which == "capture") failed |= Capture(ecfctl, runs);
  return failed;
}
