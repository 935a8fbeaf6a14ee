// Script benchmark: what `ecfctl run` costs per step over the bare exchange
// of the same commands, both against the same emulated printer on a
// pseudo-terminal.
//
// A script of 10,000 steps (fiscal coupons of four commands, each step
// composed from its actions and checked against an `expect` line) runs
// through ecfctl run's own code, in this process, with its step lines going
// to a file; the bare loop sends the same commands, composed beforehand,
// through the bench's link library and the command exchange, as the link
// benchmark's loop does. The two alternate over 25 rounds in each of two
// modes, the modes taking turns round by round: pinned (this thread and
// the emulated printer's on one core, so that where the scheduler puts the
// two ends of the line does not decide the figure) and unpinned. In each mode the sides take turns to go first, so that
// drift of the machine hits both alike; the figures are the median of the
// rounds' ratios, and the processor time of the thread that runs them.
// Target: the script's own cost per step at most 5 % over the bare
// exchange, in both modes.
//
// Prints the figures; not a test, and never run by ctest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <fstream>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "benchmarks/bench_support.h"
#include "emulator/fronts.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/exchange.h"
#include "script/script.h"
#include "commands/compose_actions.h"
#include "tools/subcommands.h"

namespace {

using namespace ecf;
using bench_support::Median;
using bench_support::Pin;
using bench_support::PinnedCore;

constexpr int kSteps = 10000;
constexpr int kRounds = 25;  // a mode

struct Line {
  std::string number;
  std::vector<std::string> actions;
  const char* expect;
};

const std::vector<Line>& Coupon() {
  static const std::vector<Line> lines = {
      {"17", {"EdCGC17=123.456.789-09"}, "+0000"},
      {"01",
       {"EdCodigo=123", "EdQtde=2", "@EdQtde", "EdUnitario=350", "@EdUnitario", "EdTotal=700", "@EdTotal",
        "EdDescricao=CAFE", "EdTributacao=T01"},
       "+0000"},
      {"10", {"EdCodigo10=01", "EdValor10=700", "@EdValor10", "+BtAplica10"}, "+0000"},
      {"12", {"EdMsg6=OBRIGADO"}, "+"},
  };
  return lines;
}

std::string ScriptText() {
  std::string text = "--today 14/12/2023 --now 10:20:30\n";
  for (int i = 0; i < kSteps; ++i) {
    const Line& line = Coupon()[static_cast<std::size_t>(i) % Coupon().size()];
    text += line.number;
    for (const std::string& a : line.actions) text += " " + a;
    text += std::string("\nexpect ") + line.expect + "\n";
  }
  return text;
}

// Processor time of this thread alone: the emulated printer answers on a
// thread of its own, so this is what our side of the line costs.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Timing {
  double wall = -1;  // seconds
  double cpu = -1;   // seconds of this thread
};

// ecfctl run in this process, its standard output to a file; seconds, or
// -1 when it did not pass.
Timing RunScript(const std::string& device, const std::string& script, const std::string& output) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, STDOUT_FILENO);
  close(out);
  QElapsedTimer clock;
  const double cpu = ThreadSeconds();
  clock.start();
  const int code = RunRun({"--port", "1=" + device, "--timeout", "5", script});
  Timing timing{static_cast<double>(clock.nsecsElapsed()) / 1e9, ThreadSeconds() - cpu};
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return code == 0 ? timing : Timing{};
}

Timing RunBare(const std::string& device, const std::vector<Composition>& commands) {
  serial::PortMap ports;
  ports.Map(1, device);
  serkalvo::SerkalvoLink link(ports);
  if (!link.OpenPort(1, 5)) return {};
  CommandExchange exchange(link);
  QElapsedTimer clock;
  const double cpu = ThreadSeconds();
  clock.start();
  for (int i = 0; i < kSteps; ++i) {
    const Composition& c = commands[static_cast<std::size_t>(i) % commands.size()];
    const SendResult sent = exchange.Send(c.text, c.continuation);
    if (sent.reply.size() < 2 || sent.reply[1] != '+') return {};
  }
  return {static_cast<double>(clock.nsecsElapsed()) / 1e9, ThreadSeconds() - cpu};
}

// One mode's rounds and their figures.
struct Mode {
  const char* name;
  bool pinned;
  std::unique_ptr<emu::PtyFront> front;
  std::vector<double> scriptWall, bareWall, scriptCpu, bareCpu, ratios, cpuDifferences;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) {
    std::perror("sched_getaffinity");
    return 1;
  }
  // A printer of its own for each mode, started under that mode's affinity.
  Mode modes[] = {{"pinned", true, nullptr, {}, {}, {}, {}, {}, {}}, {"unpinned", false, nullptr, {}, {}, {}, {}, {}, {}}};
  for (Mode& mode : modes) {
    if (!Pin(mode.pinned, all)) {
      std::perror("sched_setaffinity");
      return 1;
    }
    mode.front = std::make_unique<emu::PtyFront>();
    if (!mode.front->Start({})) {
      std::fprintf(stderr, "the emulated printer did not start: %s\n", mode.front->Error().c_str());
      return 1;
    }
  }
  QTemporaryDir dir;
  const std::string script = dir.filePath("steps.ecf").toStdString();
  const std::string output = dir.filePath("steps.out").toStdString();
  std::ofstream(script, std::ios::binary) << ScriptText();

  SettableClock clock;
  clock.Set(DateTime{2023, 12, 14, 10, 20, 30});
  std::vector<Composition> commands;
  QElapsedTimer composeClock;
  composeClock.start();
  for (const Line& line : Coupon()) commands.push_back(ComposeFromActions(line.number, line.actions, clock).command);
  for (int i = 0; i < 1000; ++i) ComposeFromActions(Coupon()[1].number, Coupon()[1].actions, clock);
  const double composeUs = static_cast<double>(composeClock.nsecsElapsed()) / 1004 / 1000;

  // One reading of the script, step by step, as the dry run and the run
  // each read it: for where the script's cost goes.
  const std::string text = ScriptText();
  const double parseStart = ThreadSeconds();
  script::StepReader reader(text, script, false);
  script::Step step;
  std::size_t steps = 0;
  while (reader.Next(step)) ++steps;
  const double parseUs = (ThreadSeconds() - parseStart) / kSteps * 1e6;
  if (steps != kSteps + 1 || !reader.Errors().empty()) return 1;

  for (int round = 0; round < 2 * kRounds; ++round) {
    Mode& mode = modes[round % 2];
    if (!Pin(mode.pinned, all)) {
      std::perror("sched_setaffinity");
      return 1;
    }
    const std::string device = mode.front->DevicePath();
    // Each goes first in every other round of its mode, so that neither
    // always finds the printer or the machine as the other left them.
    Timing script_, bare;
    if (round / 2 % 2 == 0) {
      script_ = RunScript(device, script, output);
      bare = RunBare(device, commands);
    } else {
      bare = RunBare(device, commands);
      script_ = RunScript(device, script, output);
    }
    if (script_.wall < 0 || bare.wall < 0) {
      std::fprintf(stderr, "round %d failed; see %s\n", round + 1, output.c_str());
      return 1;
    }
    mode.scriptWall.push_back(script_.wall / kSteps * 1e6);
    mode.bareWall.push_back(bare.wall / kSteps * 1e6);
    mode.scriptCpu.push_back(script_.cpu / kSteps * 1e6);
    mode.bareCpu.push_back(bare.cpu / kSteps * 1e6);
    mode.ratios.push_back(script_.wall / bare.wall);
    mode.cpuDifferences.push_back(mode.scriptCpu.back() - mode.bareCpu.back());
    std::printf("round %-2d %-9s wall clock: script %6.1f us/step, bare %6.1f us/step (%.3f); processor time of "
                "our thread: script %5.1f us/step, bare %5.1f us/step\n",
                round + 1, mode.name, mode.scriptWall.back(), mode.bareWall.back(), mode.ratios.back(),
                mode.scriptCpu.back(), mode.bareCpu.back());
  }
  std::ifstream lines(output);
  const long printed = std::count(std::istreambuf_iterator<char>(lines), {}, '\n');
  std::printf("script       %d steps a round (%ld lines printed), %d rounds a mode (pinned: both threads on core %d); "
              "one composition from actions %.1f us, one reading of the script %.2f us/step\n",
              kSteps, printed, kRounds, PinnedCore(all), composeUs, parseUs);
  for (const Mode& mode : modes) {
    const double sw = Median(mode.scriptWall), bw = Median(mode.bareWall), ratio = Median(mode.ratios);
    const double own = Median(mode.cpuDifferences);
    std::printf("%-9s    wall clock medians: script %.1f us/step, bare exchange %.1f us/step; median of the rounds' "
                "ratios %.3f (spread %.3f to %.3f): the script costs %.1f %% over the bare exchange (target at most "
                "5 %%: %s)\n",
                mode.name, sw, bw, ratio, *std::min_element(mode.ratios.begin(), mode.ratios.end()),
                *std::max_element(mode.ratios.begin(), mode.ratios.end()), (ratio - 1) * 100,
                ratio <= 1.05 ? "held" : "not held");
    std::printf("%-9s    processor time of our thread, median of the rounds' differences: %.2f us/step = %.1f %% of "
                "the bare exchange's wall clock\n",
                mode.name, own, own / bw * 100);
  }
  return 0;
}
