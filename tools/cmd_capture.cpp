#include <cerrno>
#include <chrono>
#include <iostream>
#include <unistd.h>

#include "capture/line_file.h"
#include "capture/reading_capture.h"
#include "capture/reading_request.h"
#include "commands/clock.h"
#include "platform/process/stop_signals.h"
#include "protocol/text_cp1252.h"
#include "tools/cli_journal.h"
#include "tools/cli_usage.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

using capture::kExitPort;

int Fail(int code, const std::string& message) { return ecf::Fail("capture", code, message); }

// The reading the positional arguments ask for; "" or why they are wrong.
std::string RequestOf(const std::vector<std::string>& args, capture::ReadingRequest& request) {
  const auto kind = args.empty() ? std::nullopt : capture::ReadingKindOf(args[0]);
  const bool ranged = kind && *kind != capture::ReadingKind::LeituraX;
  if (!kind || args.size() != (ranged ? 3u : 1u)) return "dê 13, ou 15 INÍCIO FIM, ou 16 INÍCIO FIM";
  return capture::ParseReadingRequest(*kind, ranged ? args[1] : "", ranged ? args[2] : "", request);
}

// The count of lines so far, on one line of a terminal; nothing where
// standard error is a file or a pipe, which a log would fill.
class Progress {
 public:
  Progress() : onTerminal_(isatty(STDERR_FILENO) != 0) {}
  void Line(std::size_t lines) {
    if (onTerminal_) std::cerr << "\recfctl capture: " << lines << " linhas" << std::flush;
  }
  void Done() {
    if (onTerminal_) std::cerr << "\n";
  }

 private:
  bool onTerminal_;
};

// One reading from start command to end-of-reading reply, through the
// shared capture; the ending goes to standard error in one line.
int Capture(CliLink& link, const std::string& outPath, const capture::ReadingRequest& request) {
  capture::DirectLineFile file =
      outPath.empty() ? capture::DirectLineFile::StandardOutput() : capture::DirectLineFile(outPath);
  capture::SerialReadingLink reading(link.Exchange());
  Progress progress;
  std::size_t lines = 0;
  capture::CaptureHooks hooks;
  hooks.stopRequested = [] { return process::StopSignalled(); };
  hooks.lineWritten = [&](const std::string&) { progress.Line(++lines); };
  const auto started = std::chrono::steady_clock::now();
  capture::CaptureOutcome outcome = capture::CaptureReading(request.Command(), reading, file, {}, hooks);
  progress.Done();
  if (!link.JournalPath().empty()) {
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    const std::string error = JournalCapture(link, request, outcome, ms);
    if (!error.empty()) ErrorLine("capture", error);
  }
  if (outcome.ending == capture::Ending::Stopped) outcome.detail = std::string("sinal ") + process::StopSignalName();
  // Standard output closed under the reading (a pipe's reader gone): the
  // reading is stopped as the user would stop it, the printer told.
  if (outPath.empty() && outcome.ending == capture::Ending::FileError) {
    outcome.ending = capture::Ending::Stopped;
    const std::string lead = file.Path() + ": ";
    if (outcome.detail.compare(0, lead.size(), lead) == 0) outcome.detail.erase(0, lead.size());
    outcome.detail = "a saída padrão fechou (" + outcome.detail + ")";
  }
  ErrorLine("capture", outcome.Report());
  return outcome.ExitStatus();
}

}  // namespace

// ecfctl capture: a reading, line by line, to a file or standard output.
int RunCapture(std::vector<std::string> args) {
  const CliCommand& command = CliCommandNamed("capture");
  link::ProgramOptions options("ecfctl capture", command.groups);
  const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
  options.Add(out);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  const std::string outPath = options.Value(out);
  if (options.IsSet(out) && outPath.empty()) return BadUse("capture", "--out precisa de um nome de arquivo");
  capture::ReadingRequest request;
  if (std::string error = RequestOf(options.Positional(), request); !error.empty()) return BadUse("capture", error);
  CliLink link(options.Shared());
  if (std::string openError = link.Open(); !openError.empty()) return Fail(kExitPort, openError);

  link::CatchStopSignalsAndHurryWaits();
  return Capture(link, outPath, request);
}

}  // namespace ecf
