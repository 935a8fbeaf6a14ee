// ecfctl run: test scripts against the printer (the run itself is
// script/runner.h). Every script is read and every command composed before
// anything goes out, so that a script error never leaves a half-run
// sequence on the printer.
#include "platform/link_setup/link_setup.h"
#include "platform/process/paced_output.h"
#include "platform/process/stop_signals.h"
#include "platform/serial/serial_line.h"
#include "script/junit.h"
#include "script/report.h"
#include "script/runner.h"
#include "script/script_files.h"
#include "tools/cli_usage.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

enum Exit { kAllPassed = 0, kStepFailed = 1, kScriptError = 2, kPortUnusable = 3, kStopped = 5 };

int Fail(int code, const std::string& message) { return ecf::Fail("run", code, message); }

}  // namespace

int RunRun(std::vector<std::string> args) {
  CliQtRuntime qt;
  const CliCommand& command = CliCommandNamed("run");
  link::ProgramOptions options("ecfctl run", command.groups);
  const QCommandLineOption junitOption(QStringLiteral("junit"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption keepGoingOption(QStringLiteral("keep-going"));
  options.Add(junitOption);
  options.Add(keepGoingOption);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  SettableClock runClock;
  FixClock(runClock, options.Shared().today, options.Shared().now);
  const int timeoutSeconds = options.Shared().timeoutSeconds;
  const std::vector<std::string> paths = options.Positional();
  if (paths.empty()) return BadUse("run", "nenhum roteiro dado");

  std::vector<script::PreparedScript> scripts;
  script::StepCache steps;
  const std::vector<std::string> errors = script::PrepareScripts(paths, runClock, steps, scripts);
  for (const std::string& error : errors) MessageLine(error);
  if (!errors.empty())
    return Fail(kScriptError, std::to_string(errors.size()) + " erro(s) nos roteiros, nada foi enviado");

  // The report's folder is tried before anything is sent, so that a bad
  // path is known at once; the report itself replaces the file only once
  // it is written whole.
  const std::string junitPath = options.Value(junitOption);
  if (options.IsSet(junitOption)) {
    if (std::string refusal = script::OutputRefusal(junitPath, paths); !refusal.empty())
      return Fail(kScriptError, refusal);
    if (std::string error = script::ReplaceWhole(junitPath, {}, /*probeOnly=*/true); !error.empty())
      return Fail(kScriptError, error);
  }

  link::LinkSetup setup;
  if (std::string error = setup.Configure(options.Shared().link); !error.empty()) return Fail(kPortUnusable, error);
  // Ctrl-C, SIGTERM and SIGHUP end the run between two steps (a reading
  // between two of its lines), with every line of the steps run written.
  link::CatchStopSignalsAndHurryWaits();
  PacedOutput output(stdout);
  // A wait on the line that lasts writes out the lines given before it.
  serial::SetWaitPump([&output] { output.Flush(); });
  struct PumpReset {
    ~PumpReset() { serial::SetWaitPump({}); }
  } pumpReset;
  script::RunHooks hooks;
  hooks.line = [&output](std::string_view line) { output.Line(line); };
  hooks.stop = [&output] { return process::StopSignalled() || output.Failure() != 0; };
  hooks.portTrouble = [&output](const std::string& message) {
    output.Flush();  // the step lines before the message
    Fail(kPortUnusable, message);
  };
  script::ScriptRunner runner(setup.SerialLink(), steps,
                              {timeoutSeconds, options.IsSet(keepGoingOption), options.IsSet(junitOption)},
                              std::move(hooks));
  for (const script::PreparedScript& script : scripts) runner.Run(script, runClock);
  const std::string summary = script::SummaryLine(runner.Passed(), runner.Failed());
  output.Line(summary);
  output.Flush();
  // Standard output closed under the run (`| head`): the summary goes where
  // it can still be read.
  if (output.Failure()) {
    NoteStandardOutputFailure(output.Failure());
    MessageLine(summary);
  }

  if (options.IsSet(junitOption))
    if (std::string error = script::ReplaceWhole(junitPath, script::JunitXml(runner.Suites())); !error.empty())
      return Fail(kScriptError, error);
  if (runner.PortFailed()) return kPortUnusable;
  if (output.Failure()) return Fail(kStopped, StandardOutputFailure() + "; os passos seguintes não foram executados");
  if (runner.Stopped())
    return Fail(kStopped, std::string("interrompido pelo sinal ") + process::StopSignalName() +
                              "; os passos seguintes não foram executados");
  return runner.Failed() ? kStepFailed : kAllPassed;
}

}  // namespace ecf
