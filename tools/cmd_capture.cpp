#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

#include "commands/clock.h"
#include "protocol/formatters.h"
#include "protocol/text_cp1252.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

const char kCaptureUsage[] =
    "usage: ecfctl capture [OPTIONS] 13 | 15 START END | 16 START END [--out FILE]\n"
    "captures a reading line by line: 13 the Leitura X, 15 the fiscal memory by\n"
    "reductions (START and END up to four digits), 16 by dates (DDMMYY or DD/MM/YYYY).\n"
    "Each line is the parsed reply, ending in CR LF, written as it arrives to FILE\n"
    "(standard output without --out). On an error reply, a printer that stops\n"
    "answering or Ctrl-C the reading is interrupted; the lines so far stay.\n"
    "exit: 0 whole reading, 1 error reply, 2 bad arguments, port or file,\n"
    "      3 no reply within the time-out, 130 interrupted by Ctrl-C\n"
    "options:\n"
    "  --out FILE            write the lines to FILE\n";

enum Exit { kWhole = 0, kErrorReply = 1, kBadUse = 2, kNoAnswer = 3, kInterrupted = 130 };

volatile std::sig_atomic_t interruptRequested = 0;

extern "C" void RequestInterrupt(int) { interruptRequested = 1; }

// The first Ctrl-C asks for a clean stop between two lines; a second one
// ends the program the usual way.
void CatchCtrlC() {
  struct sigaction action {};
  action.sa_handler = RequestInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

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

// One reading from start command to end-of-reading reply.
class Capture {
 public:
  Capture(CliLink& link, std::string outPath) : link_(link), outPath_(std::move(outPath)) {}
  ~Capture() {
    if (out_ && out_ != stdout) std::fclose(out_);
  }

  int Run(const std::string& startCommand) {
    CommandExchange::Parsed reply = link_.Exchange().ExchangeParsed(startCommand);
    if (int code = Check(reply, "the start of the reading"); code >= 0) return code;
    if (reply.reply.kind == ReplyClass::Error) {
      link_.Exchange().Interrupt();
      return Fail(kErrorReply, "the printer refused the reading:" + Utf8FromCp1252(reply.reply.text));
    }
    if (!OpenOutput()) return Stop(kBadUse, "cannot write " + outPath_ + ": " + std::strerror(errno));
    std::cerr << "ecfctl capture: reading started" << std::endl;
    if (reply.reply.kind == ReplyClass::EndOfReading) return Finish();  // an empty reading
    if (!Write(reply.reply.text)) return Stop(kBadUse, "cannot write " + OutName() + ": " + std::strerror(errno));

    for (;;) {
      if (interruptRequested) return Stop(kInterrupted, "interrupted by Ctrl-C");
      reply = link_.Exchange().ExchangeParsed(NextLineCommand());
      if (int code = Check(reply, "after " + std::to_string(lines_) + " lines"); code >= 0) return code;
      if (reply.reply.kind == ReplyClass::EndOfReading) return Finish();
      if (reply.reply.kind == ReplyClass::Error)
        return Stop(kErrorReply, "the printer answered an error:" + Utf8FromCp1252(reply.reply.text));
      if (!Write(reply.reply.text)) return Stop(kBadUse, "cannot write " + OutName() + ": " + std::strerror(errno));
    }
  }

 private:
  std::string OutName() const { return outPath_.empty() ? "standard output" : outPath_; }

  bool OpenOutput() {
    out_ = outPath_.empty() ? stdout : std::fopen(outPath_.c_str(), "wb");
    return out_ != nullptr;
  }

  // Each line goes out whole and at once, so that nothing that arrived is
  // lost when the capture stops.
  bool Write(const std::string& text) {
    const std::string line = text + "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) return false;
    progress_.Line(++lines_);
    return true;
  }

  // -1 when the reply came whole; else the exit code, after the interrupt
  // where the printer may still be in the reading.
  int Check(const CommandExchange::Parsed& reply, const std::string& what) {
    if (!reply.sent) return Fail(kBadUse, reply.reply.text);
    switch (link_.Link().LastStatus()) {
      case serial::ReplyStatus::Complete:
        return -1;
      case serial::ReplyStatus::Failed:
        progress_.Done();
        return Fail(kBadUse, link_.Link().LastError() + " (" + what + ")");
      case serial::ReplyStatus::Silent:
      case serial::ReplyStatus::Unterminated:
        break;
    }
    return Stop(kNoAnswer, link_.Link().LastError() + " (" + what + ")");
  }

  int Stop(int code, const std::string& message) {
    progress_.Done();
    link_.Exchange().Interrupt();
    return Fail(code, message + "; reading interrupted after " + std::to_string(lines_) + " lines");
  }

  int Finish() {
    progress_.Done();
    std::cerr << "ecfctl capture: " << lines_ << " lines, end of reading"
              << (outPath_.empty() ? "" : ", written to " + outPath_) << std::endl;
    return kWhole;
  }

  CliLink& link_;
  std::string outPath_;
  std::FILE* out_ = nullptr;
  std::size_t lines_ = 0;
  Progress progress_;
};

}  // namespace

// ecfctl capture: a reading, line by line, to a file or standard output.
int RunCapture(std::vector<std::string> args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::cout << kCaptureUsage << kLinkCliUsage << link::kLinkOptionsUsage;
      return kWhole;
    }
  std::string outPath;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--out" || args[i].rfind("--out=", 0) == 0) {
      const bool joined = args[i] != "--out";
      if (!joined && i + 1 >= args.size()) return Fail(kBadUse, "--out needs a file name");
      outPath = joined ? args[i].substr(6) : args[i + 1];
      if (outPath.empty()) return Fail(kBadUse, "--out needs a file name");
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + (joined ? 1 : 2));
      continue;
    }
    ++i;
  }
  CliLink link;
  if (std::string error = link.TakeOptions(args); !error.empty()) return Fail(kBadUse, error);
  std::string error;
  const std::string start = StartCommand(args, error);
  if (start.empty()) return Fail(kBadUse, error + "\n" + kCaptureUsage);
  if (std::string openError = link.Open(); !openError.empty()) return Fail(kBadUse, openError);

  interruptRequested = 0;
  CatchCtrlC();
  return Capture(link, outPath).Run(start);
}

}  // namespace ecf
