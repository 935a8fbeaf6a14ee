#include <chrono>
#include <iostream>
#include <unistd.h>

#include "capture/line_file.h"
#include "capture/reading_capture.h"
#include "commands/clock.h"
#include "platform/process/stop_signals.h"
#include "protocol/formatters.h"
#include "protocol/text_cp1252.h"
#include "tools/cli_journal.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

const char kCaptureUsage[] =
    "usage: ecfctl capture [OPTIONS] 13 | 15 START END | 16 START END [--out FILE]\n"
    "captures a reading line by line: 13 the Leitura X, 15 the fiscal memory by\n"
    "reductions (START and END up to four digits), 16 by dates (DDMMYY or DD/MM/YYYY).\n"
    "Each line is the parsed reply, ending in CR LF, written as it arrives to FILE\n"
    "(standard output without --out; a symbolic link there is refused). An error\n"
    "reply, a reply cut past 255 characters, one that is no frame or never ends, a\n"
    "silent printer, a file error, Ctrl-C, SIGTERM or SIGHUP end it: the reading is\n"
    "interrupted and the lines so far stay. Every ending is told on standard error\n"
    "with the number of lines written.\n"
    "exit: 0 whole reading, 1 port could not be opened or went away, 2 bad arguments,\n"
    "      3 printer error (error reply, cut, unframed or unterminated reply, no answer\n"
    "      to the start), 4 file error, 5 stopped in mid-reading (signal, silent printer)\n"
    "options:\n"
    "  --out FILE            write the lines to FILE\n";

using capture::kExitPort;
using capture::kExitUsage;

int Fail(int code, const std::string& message) {
  std::cerr << "ecfctl capture: " << message << "\n";
  return code;
}

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string ReductionField(const std::string& text, std::string& error) {
  if (!IsDigits(text) || text.size() > 4) error = "a reduction is a number of up to four digits, not '" + text + "'";
  return PreencheZeros(text, 4);
}

std::string DateField(const std::string& text, std::string& error) {
  if (IsDigits(text) && text.size() == 6) {
    if (ParseDate(text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4, 2))) return text;
  } else if (const auto date = ParseDate(text)) {
    const std::string shortDate = ShortDate(*date);  // DD/MM/YYYY
    return shortDate.substr(0, 2) + shortDate.substr(3, 2) + shortDate.substr(8, 2);
  }
  error = "a date is DDMMYY or DD/MM/YYYY, not '" + text + "'";
  return {};
}

// The start command from the positional arguments; "" with error set when
// they are wrong.
std::string StartCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.size() == 1 && args[0] == "13") return CaptureLeituraX();
  if (args.size() == 3 && (args[0] == "15" || args[0] == "16")) {
    const bool byDates = args[0] == "16";
    const std::string start = byDates ? DateField(args[1], error) : ReductionField(args[1], error);
    const std::string end = byDates ? DateField(args[2], error) : ReductionField(args[2], error);
    if (!error.empty()) return {};
    return byDates ? CaptureByDates(start, end) : CaptureByReductions(start, end);
  }
  error = "give 13, or 15 START END, or 16 START END";
  return {};
}

class Progress {
 public:
  Progress() : onTerminal_(isatty(STDERR_FILENO) != 0) {}
  void Line(std::size_t lines) {
    if (onTerminal_)
      std::cerr << "\recfctl capture: " << lines << " lines" << std::flush;
    else if (lines % 100 == 0)
      std::cerr << "ecfctl capture: " << lines << " lines" << std::endl;
  }
  void Done() {
    if (onTerminal_) std::cerr << "\n";
  }

 private:
  bool onTerminal_;
};

// One reading from start command to end-of-reading reply, through the
// shared capture; the ending goes to standard error in one line.
int Capture(CliLink& link, const std::string& outPath, const std::string& startCommand,
            const std::string& journalPath) {
  capture::DirectLineFile file = outPath.empty() ? capture::DirectLineFile::StandardOutput()
                                                 : capture::DirectLineFile(outPath);
  capture::SerialReadingLink reading(link.Exchange());
  Progress progress;
  std::size_t lines = 0;
  capture::CaptureHooks hooks;
  hooks.stopRequested = [] { return process::StopSignalled(); };
  hooks.lineWritten = [&](const std::string&) { progress.Line(++lines); };
  const auto started = std::chrono::steady_clock::now();
  capture::CaptureOutcome outcome = capture::CaptureReading(startCommand, reading, file, {}, hooks);
  progress.Done();
  if (!journalPath.empty()) {
    // The range as the start command carries it: ESC "." NN S E "#}".
    const std::string fields = startCommand.size() > 6 ? startCommand.substr(4, startCommand.size() - 6) : "";
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               started).count();
    const std::string error = JournalCapture(journalPath, link, std::stoi(startCommand.substr(2, 2)),
                                             fields.substr(0, fields.size() / 2), fields.substr(fields.size() / 2),
                                             outcome, ms);
    if (!error.empty()) std::cerr << "ecfctl capture: " << error << "\n";
  }
  if (outcome.ending == capture::Ending::Stopped) outcome.detail = std::string("sinal ") + process::StopSignalName();
  std::cerr << "ecfctl capture: " << outcome.Report() << std::endl;
  return outcome.ExitStatus();
}

}  // namespace

// ecfctl capture: a reading, line by line, to a file or standard output.
int RunCapture(std::vector<std::string> args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::cout << kCaptureUsage << kJournalUsage << kLinkCliUsage << link::kLinkOptionsUsage;
      return capture::kExitWhole;
    }
  std::string outPath;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--out" || args[i].rfind("--out=", 0) == 0) {
      const bool joined = args[i] != "--out";
      if (!joined && i + 1 >= args.size()) return Fail(kExitUsage, "--out needs a file name");
      outPath = joined ? args[i].substr(6) : args[i + 1];
      if (outPath.empty()) return Fail(kExitUsage, "--out needs a file name");
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + (joined ? 1 : 2));
      continue;
    }
    ++i;
  }
  std::string journalPath;
  if (std::string error = TakeJournalOption(args, journalPath); !error.empty()) return Fail(kExitUsage, error);
  CliLink link;
  if (std::string error = link.TakeOptions(args); !error.empty()) return Fail(kExitUsage, error);
  std::string error;
  const std::string start = StartCommand(args, error);
  if (start.empty()) return Fail(kExitUsage, error + "\n" + kCaptureUsage);
  if (std::string openError = link.Open(); !openError.empty()) return Fail(kExitPort, openError);

  process::CatchStopSignals();
  return Capture(link, outPath, start, journalPath);
}

}  // namespace ecf
