// Script benchmark: what `ecfctl run` costs per step, against a raw pty
// loop (write, poll, read) sending the same bytes to the same emulated
// printer on a pseudo-terminal.
//
// Two scripts of 10,000 steps (fiscal coupons of four commands, each step
// composed from its actions and checked by an `expect` line) run through
// ecfctl run's own code, in this process, their step lines going to a file:
// one repeats the same four steps, so a composition is reused; in the
// other every step differs (its item's code, price and text, the message,
// the customer's number), so every step is read and composed afresh on
// the dry run. Beside them the same bytes, composed beforehand, go out
// through the raw loop and through the bench's link library with the
// command exchange. The sides take turns in every round, each going first
// in turn; rounds alternate pinned (this thread and the emulated printer's
// on one core) and unpinned. Figures are the medians of the rounds' ratios
// to the raw loop, their spread, the processor time of this thread and the
// load average. Target: a step of the script at most 1.05 times the raw
// loop's exchange of the same bytes, in both modes.
//
// `script_benchmark count compose-same|compose-distinct|run-same|run-distinct N`
// does N compositions (or runs a script of N steps) untimed, for an
// instruction count under callgrind (see docs/benchmarks.md).
//
// Prints the figures; not a test, and never run by ctest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sched.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "benchmarks/bench_support.h"
#include "benchmarks/raw_loop.h"
#include "commands/compose_actions.h"
#include "emulator/fronts.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/exchange.h"
#include "script/script.h"
#include "tools/subcommands.h"

namespace {

using namespace ecf;
using bench_support::Median;
using bench_support::Pin;
using bench_support::PinnedCore;
using bench_support::RawLoop;

constexpr int kSteps = 10000;
constexpr int kDefaultRounds = 15;  // a mode

struct Line {
  std::string number;
  std::vector<std::string> actions;
  const char* expect;
};

// Step i of a coupon script; `distinct` makes every step's values its own.
Line StepOf(int i, bool distinct) {
  const int k = distinct ? i / 4 : 0;
  char cpf[32], code[16], unit[16], total[16], text[32], message[32];
  std::snprintf(cpf, sizeof cpf, "123.456.%03d-%02d", 789 - k % 700, k % 100);
  std::snprintf(code, sizeof code, "%d", 123 + k);
  const int price = 350 + k % 5000;
  std::snprintf(unit, sizeof unit, "%d", price);
  std::snprintf(total, sizeof total, "%d", 2 * price);
  std::snprintf(text, sizeof text, distinct ? "CAFE-%05d" : "CAFE", k);
  std::snprintf(message, sizeof message, distinct ? "OBRIGADO-%05d" : "OBRIGADO", k);
  switch (i % 4) {
    case 0: return {"17", {std::string("EdCGC17=") + cpf}, "+0000"};
    case 1:
      return {"01",
              {std::string("EdCodigo=") + code, "EdQtde=2", "@EdQtde", std::string("EdUnitario=") + unit, "@EdUnitario",
               std::string("EdTotal=") + total, "@EdTotal", std::string("EdDescricao=") + text, "EdTributacao=T01"},
              "+0000"};
    case 2: return {"10", {"EdCodigo10=01", std::string("EdValor10=") + total, "@EdValor10", "+BtAplica10"}, "+0000"};
    default: return {"12", {std::string("EdMsg6=") + message}, "+"};
  }
}

std::string ScriptText(int steps, bool distinct) {
  std::string text = "--today 14/12/2023 --now 10:20:30\n";
  for (int i = 0; i < steps; ++i) {
    const Line line = StepOf(i, distinct);
    text += line.number;
    for (const std::string& a : line.actions) text += " " + a;
    text += std::string("\nexpect ") + line.expect + "\n";
  }
  return text;
}

SettableClock ScriptClock() {
  SettableClock clock;
  clock.Set(DateTime{2023, 12, 14, 10, 20, 30});
  return clock;
}

// Every step's command, composed beforehand.
std::vector<std::string> Commands(int steps, bool distinct) {
  const SettableClock clock = ScriptClock();
  std::vector<std::string> commands;
  for (int i = 0; i < steps; ++i) {
    const Line line = StepOf(i, distinct);
    const Composition c = ComposeFromActions(line.number, line.actions, clock).command;
    commands.push_back(c.text + c.continuation);
  }
  return commands;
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

// ecfctl run in this process, its standard output to a file; wall -1 when
// it did not pass.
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

Timing RunBare(const std::string& device, const std::vector<std::string>& commands) {
  serial::PortMap ports;
  ports.Map(1, device);
  serkalvo::SerkalvoLink link(ports);
  if (!link.OpenPort(1, 5)) return {};
  CommandExchange exchange(link);
  QElapsedTimer clock;
  const double cpu = ThreadSeconds();
  clock.start();
  for (const std::string& command : commands) {
    const SendResult& sent = exchange.Send(command);
    if (sent.reply.size() < 2 || sent.reply[1] != '+') return {};
  }
  return {static_cast<double>(clock.nsecsElapsed()) / 1e9, ThreadSeconds() - cpu};
}

Timing RunRaw(const std::string& device, const std::vector<std::string>& commands) {
  RawLoop raw(device);
  if (!raw.Ok()) return {};
  QElapsedTimer clock;
  const double cpu = ThreadSeconds();
  clock.start();
  for (const std::string& command : commands)
    if (!raw.RoundTrip(command)) return {};
  return {static_cast<double>(clock.nsecsElapsed()) / 1e9, ThreadSeconds() - cpu};
}

// The sides of a round, in the order of the first round.
// The raw loop sends each script's bytes; each side is judged against the
// raw loop that sent its own.
enum Side { kScriptSame, kScriptDistinct, kBare, kRaw, kRawDistinct, kSides };
const char* const kSideNames[kSides] = {"script, same steps", "script, distinct steps", "bare exchange (ours)",
                                        "raw loop, same bytes", "raw loop, distinct bytes"};
const char* const kShortNames[kSides] = {"same", "distinct", "bare", "raw", "raw-distinct"};
Side AnchorOf(int side) { return side == kScriptDistinct || side == kRawDistinct ? kRawDistinct : kRaw; }

struct Mode {
  const char* name;
  bool pinned;
  std::unique_ptr<emu::PtyFront> front;
  std::vector<double> wall[kSides], cpu[kSides], ratio[kSides];  // us a step; ratio to the raw loop
};

double Load() {
  double load[1] = {-1};
  getloadavg(load, 1);
  return load[0];
}

double Spread(const std::vector<double>& v, bool high) {
  return v.empty() ? 0 : high ? *std::max_element(v.begin(), v.end()) : *std::min_element(v.begin(), v.end());
}

// N compositions of the coupon's steps, as the dry run makes them; not
// inlined, so that callgrind can count it.
__attribute__((noinline)) std::size_t ComposeSteps(const std::vector<Line>& lines, int n) {
  const SettableClock clock = ScriptClock();
  std::size_t bytes = 0;
  for (int i = 0; i < n; ++i) {
    const Line& line = lines[static_cast<std::size_t>(i) % lines.size()];
    bytes += ComposeFromActions(line.number, line.actions, clock).command.text.size();
  }
  return bytes;
}

// Untimed work for callgrind: N compositions, or a script of N steps.
int Count(const std::string& what, int n) {
  if (what == "compose-same" || what == "compose-distinct") {
    std::vector<Line> lines;
    for (int i = 0; i < n; ++i) lines.push_back(StepOf(i, what == "compose-distinct"));
    if (what == "compose-same") lines.resize(4);
    return ComposeSteps(lines, n) > 0 ? 0 : 1;
  }
  if (what != "run-same" && what != "run-distinct") return 2;
  emu::PtyFront front;
  if (!front.Start({})) return 1;
  QTemporaryDir dir;
  const std::string script = dir.filePath("steps.ecf").toStdString();
  std::ofstream(script, std::ios::binary) << ScriptText(n, what == "run-distinct");
  return RunScript(front.DevicePath(), script, dir.filePath("steps.out").toStdString()).wall < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "count" && args.size() == 3) return Count(args[1], std::atoi(args[2].c_str()));
  const int rounds = args.size() == 1 ? std::atoi(args[0].c_str()) : kDefaultRounds;
  if (args.size() > 1 || rounds <= 0) {
    std::fprintf(stderr,
                 "usage: script_benchmark [ROUNDS] | count compose-same|compose-distinct|run-same|run-distinct N\n");
    return 2;
  }
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) {
    std::perror("sched_getaffinity");
    return 1;
  }
  // A printer of its own for each mode, started under that mode's affinity.
  Mode modes[] = {{"pinned", true, nullptr, {}, {}, {}}, {"unpinned", false, nullptr, {}, {}, {}}};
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
  const std::string same = dir.filePath("same.ecf").toStdString();
  const std::string distinct = dir.filePath("distinct.ecf").toStdString();
  const std::string output = dir.filePath("steps.out").toStdString();
  std::ofstream(same, std::ios::binary) << ScriptText(kSteps, false);
  std::ofstream(distinct, std::ios::binary) << ScriptText(kSteps, true);
  const std::vector<std::string> sameCommands = Commands(kSteps, false);
  const std::vector<std::string> distinctCommands = Commands(kSteps, true);

  // One composition, the same and every one distinct, and one reading of
  // the script, for where a step's cost goes.
  std::vector<Line> sameLines, distinctLines;
  for (int i = 0; i < kSteps; ++i) distinctLines.push_back(StepOf(i, true));
  for (int i = 0; i < 4; ++i) sameLines.push_back(StepOf(i, false));
  double start = ThreadSeconds();
  ComposeSteps(sameLines, kSteps);
  const double composeSameUs = (ThreadSeconds() - start) / kSteps * 1e6;
  start = ThreadSeconds();
  ComposeSteps(distinctLines, kSteps);
  const double composeDistinctUs = (ThreadSeconds() - start) / kSteps * 1e6;
  const std::string text = ScriptText(kSteps, true);
  start = ThreadSeconds();
  script::StepReader reader(text, distinct, false);
  script::Step step;
  std::size_t steps = 0;
  while (reader.Next(step)) ++steps;
  const double parseUs = (ThreadSeconds() - start) / kSteps * 1e6;
  if (steps != kSteps + 1 || !reader.Errors().empty()) return 1;

  const double loadBefore = Load();
  std::printf(
      "script       %d steps a side a round, %d rounds a mode (pinned: both threads on core %d), load "
      "average %.2f at the start\n",
      kSteps, rounds, PinnedCore(all), loadBefore);
  std::printf(
      "script       processor time: one composition from actions %.2f us (the same four steps), %.2f us "
      "(every step distinct); one reading of the script %.2f us/step\n",
      composeSameUs, composeDistinctUs, parseUs);
  for (int round = 0; round < 2 * rounds; ++round) {
    Mode& mode = modes[round % 2];
    if (!Pin(mode.pinned, all)) {
      std::perror("sched_setaffinity");
      return 1;
    }
    const std::string device = mode.front->DevicePath();
    Timing timing[kSides];
    // Each side goes first in turn, so that none always finds the printer
    // or the machine as another left them.
    for (int k = 0; k < kSides; ++k) {
      const int side = (k + round / 2) % kSides;
      switch (side) {
        case kScriptSame: timing[side] = RunScript(device, same, output); break;
        case kScriptDistinct: timing[side] = RunScript(device, distinct, output); break;
        case kBare: timing[side] = RunBare(device, sameCommands); break;
        case kRaw: timing[side] = RunRaw(device, sameCommands); break;
        default: timing[side] = RunRaw(device, distinctCommands); break;
      }
      if (timing[side].wall < 0) {
        std::fprintf(stderr, "round %d, %s failed; see %s\n", round + 1, kSideNames[side], output.c_str());
        return 1;
      }
    }
    std::printf("round %-2d %-9s us/step wall (cpu):", round / 2 + 1, mode.name);
    for (int side = 0; side < kSides; ++side) {
      mode.wall[side].push_back(timing[side].wall / kSteps * 1e6);
      mode.cpu[side].push_back(timing[side].cpu / kSteps * 1e6);
      mode.ratio[side].push_back(timing[side].wall / timing[AnchorOf(side)].wall);
      std::printf(" %s %.1f (%.1f)", kShortNames[side], mode.wall[side].back(), mode.cpu[side].back());
    }
    std::printf("; load %.2f\n", Load());
    std::fflush(stdout);
  }
  Pin(false, all);
  for (const Mode& mode : modes) {
    for (int side = 0; side < kSides; ++side) {
      const double ratio = Median(mode.ratio[side]);
      std::printf("%-9s %-24s wall %.1f us/step, processor time of our thread %.1f us/step (medians)", mode.name,
                  kSideNames[side], Median(mode.wall[side]), Median(mode.cpu[side]));
      if (side != kRaw && side != kRawDistinct)
        std::printf("; / its raw loop: median %.3f, spread %.3f to %.3f%s", ratio, Spread(mode.ratio[side], false),
                    Spread(mode.ratio[side], true),
                    side == kBare   ? ""
                    : ratio <= 1.05 ? " (target at most 1.05: met)"
                                    : " (target at most 1.05: NOT MET)");
      std::printf("\n");
    }
  }
  std::printf("script       load average %.2f at the start, %.2f at the end\n", loadBefore, Load());
  return 0;
}
