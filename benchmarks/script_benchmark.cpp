// Script benchmark: what `ecfctl run` costs per step over the bare exchange
// of the same commands, both against the same emulated printer on a
// pseudo-terminal.
//
// A script of 10,000 steps (fiscal coupons of four commands, each step
// composed from its actions and checked against an `expect` line) runs
// through ecfctl run's own code, in this process, with its step lines going
// to a file; the bare loop sends the same commands, composed beforehand,
// through the bench's link library and the command exchange, as the link
// benchmark's loop does. The two alternate over a few rounds so that drift
// of the machine hits both alike. Target: the script's own cost per step at
// most 5 % of the bare exchange.
//
// Prints the figures; not a test, and never run by ctest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "emulator/fronts.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/exchange.h"
#include "tools/compose_actions.h"
#include "tools/subcommands.h"

namespace {

using namespace ecf;

constexpr int kSteps = 10000;
constexpr int kRounds = 3;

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

// ecfctl run in this process, its standard output to a file; seconds, or
// -1 when it did not pass.
double RunScript(const std::string& device, const std::string& script, const std::string& output) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, STDOUT_FILENO);
  close(out);
  QElapsedTimer clock;
  clock.start();
  const int code = RunRun({"--port", "1=" + device, "--timeout", "5", script});
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return code == 0 ? seconds : -1;
}

double RunBare(const std::string& device, const std::vector<Composition>& commands) {
  serial::PortMap ports;
  ports.Map(1, device);
  serkalvo::SerkalvoLink link(ports);
  if (!link.OpenPort(1, 5)) return -1;
  CommandExchange exchange(link);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kSteps; ++i) {
    const Composition& c = commands[static_cast<std::size_t>(i) % commands.size()];
    const SendResult sent = exchange.Send(c.text, c.continuation);
    if (sent.reply.size() < 2 || sent.reply[1] != '+') return -1;
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  emu::PtyFront front;
  if (!front.Start({})) {
    std::fprintf(stderr, "the emulated printer did not start: %s\n", front.Error().c_str());
    return 1;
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

  std::vector<double> scriptSeconds, bareSeconds, ratios;
  for (int round = 0; round < kRounds; ++round) {
    const double s = RunScript(front.DevicePath(), script, output);
    const double b = RunBare(front.DevicePath(), commands);
    if (s < 0 || b < 0) {
      std::fprintf(stderr, "round %d failed (script %.3f s, bare %.3f s); see %s\n", round + 1, s, b, output.c_str());
      return 1;
    }
    scriptSeconds.push_back(s);
    bareSeconds.push_back(b);
    ratios.push_back(s / b);
    std::printf("round %d      script %.1f us/step, bare exchange %.1f us/step, script/bare = %.3f\n", round + 1,
                s / kSteps * 1e6, b / kSteps * 1e6, s / b);
  }
  std::ifstream lines(output);
  long printed = std::count(std::istreambuf_iterator<char>(lines), {}, '\n');
  const double s = Median(scriptSeconds), b = Median(bareSeconds);
  std::printf("script       %d steps (%ld lines printed), median %.1f us/step; bare exchange median %.1f us/step\n",
              kSteps, printed, s / kSteps * 1e6, b / kSteps * 1e6);
  std::printf("script       own cost %.1f us/step = %.1f %% over the bare exchange (median ratio %.3f; target at "
              "most 5 %%); one composition from actions %.1f us\n",
              (s - b) / kSteps * 1e6, (s / b - 1) * 100, Median(ratios), composeUs);
  return 0;
}
