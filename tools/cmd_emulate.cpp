// ecfctl emulate: the emulated printer on a pseudo-terminal until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <QCommandLineOption>

#include <string>
#include <vector>

#include "emulator/fronts.h"
#include "protocol/digits.h"
#include "protocol/line_text.h"
#include "tools/cli_usage.h"
#include "tools/subcommands.h"

namespace ecf {

namespace {

// Passes only text that clears the digit check and parses within [low, high] inclusive; for
// example, baud "9600" against 1..4000000 sets out to 9600, while "0" fails and leaves out as it
// was.
bool ParseInt(const std::string& text, long low, long high, int& out) {
  if (!IsDigits(text, 1, 9)) return false;
  const long value = std::stol(text);
  if (value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// Reports the problem through BadUse, so every argument error here exits 2.
int BadArguments(const std::string& message) { return BadUse("emulate", message); }

}  // namespace

// Checks every option before anything starts, then blocks the stop signals, starts the front,
// prints the device's name and waits for a stop signal. It exits 2 on bad arguments, 1 when the
// front cannot start, 4 when standard output fails and 0 after a signal.
int RunEmulate(std::vector<std::string> args) {
  emu::PtyOptions options;
  // --fault and --log are the older names, still taken.
  const QCommandLineOption linkOption(QStringLiteral("link"), QString(), QStringLiteral("PATH"));
  const QCommandLineOption baudOption(QStringLiteral("baud"), QString(), QStringLiteral("N"));
  // Each option takes both names, and because its values are read with Values, the option may be
  // given more than once.
  const QCommandLineOption faultOption(QStringList{QStringLiteral("emulate-fault"), QStringLiteral("fault")}, QString(),
                                       QStringLiteral("MODE"));
  const QCommandLineOption logOption(QStringList{QStringLiteral("emulate-log"), QStringLiteral("log")}, QString(),
                                     QStringLiteral("FILE"));
  const QCommandLineOption reductionsOption(QStringLiteral("reductions"), QString(), QStringLiteral("N"));
  const QCommandLineOption linesOption(QStringLiteral("lines-per-record"), QString(), QStringLiteral("N"));
  const CliCommand& command = CliCommandNamed("emulate");
  link::ProgramOptions parser("ecfctl emulate", command.groups);
  // All six options are added before ReadCommandLine parses, so none of them is reported as
  // unknown.
  for (const QCommandLineOption* option :
       {&linkOption, &baudOption, &faultOption, &logOption, &reductionsOption, &linesOption})
    parser.Add(*option);
  if (const auto done = ReadCommandLine(parser, args, command)) return *done;
  // The emulator takes no positional argument; the first one found is named in the error.
  if (!parser.Positional().empty()) return BadArguments("argumento inesperado '" + parser.Positional().front() + "'");
  auto value = [&parser](const QCommandLineOption& option) { return parser.Value(option); };
  // A --link that is given but empty is refused rather than treated as absent.
  if (parser.IsSet(linkOption)) {
    options.linkPath = value(linkOption);
    if (options.linkPath.empty()) return BadArguments("--link precisa de um caminho");
  }
  if (parser.IsSet(logOption)) {
    options.logPath = value(logOption);
    if (options.logPath.empty()) return BadArguments("--emulate-log precisa de um arquivo");
  }
  if (parser.IsSet(baudOption) && !ParseInt(value(baudOption), 1, 4000000, options.baud))
    return BadArguments("velocidade inválida '" + value(baudOption) + "'");
  // Each fault mode is added to options.faults in turn; the first one ParseFault refuses ends the
  // run with that mode's problem.
  for (const std::string& fault : parser.Values(faultOption))
    if (!emu::ParseFault(fault, options.faults)) return BadArguments("--emulate-fault: " + emu::FaultProblem(fault));
  // Reductions may be zero, but lines per record start at 1.
  if (parser.IsSet(reductionsOption) &&
      !ParseInt(value(reductionsOption), 0, emu::kMaxReductions, options.printer.reductions))
    return BadArguments("--reductions aceita de 0 a " + std::to_string(emu::kMaxReductions));
  if (parser.IsSet(linesOption) &&
      !ParseInt(value(linesOption), 1, emu::kMaxLinesPerRecord, options.printer.linesPerRecord))
    return BadArguments("--lines-per-record aceita de 1 a " + std::to_string(emu::kMaxLinesPerRecord));

  // Blocked before the front's thread starts, so that only sigwait sees
  // them; a shell's background job may have been started with them ignored.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  // This set is both the mask blocked below and the set sigwait later waits on.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  emu::PtyFront front;
  // Start runs after the mask is in place, so the front's threads start with both signals blocked.
  if (!front.Start(options)) return Fail("emulate", 1, front.Error());
  // Whoever started it reads the device's name here: a name it cannot read
  // is a printer no one can reach.
  std::string names = TerminalText(front.DevicePath()) + "\n";
  // When --link is given, its path is printed on a second line after the device.
  if (!options.linkPath.empty()) names += TerminalText(options.linkPath) + "\n";
  // The front is stopped before the failure exit, so a started emulator is not left running on
  // this path.
  if (!WriteOut(names)) {
    front.Stop();
    return Fail("emulate", 4, StandardOutputFailure());
  }

  int received = 0;
  // Either signal ends the wait the same way: the front is stopped and the run exits 0.
  sigwait(&stopSignals, &received);
  front.Stop();
  return 0;
}

}  // namespace ecf
