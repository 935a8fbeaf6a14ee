// ecfctl emulate: the emulated printer on a pseudo-terminal until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "emulator/fronts.h"
#include "tools/subcommands.h"

namespace ecf {

namespace {

const char kEmulateUsage[] =
    "usage: ecfctl emulate [--link PATH] [--baud N] [--fault MODE]... [--log FILE]\n"
    "                      [--reductions N] [--lines-per-record N]\n"
    "\n"
    "Runs the emulated printer on a pseudo-terminal until SIGINT or SIGTERM.\n"
    "Prints the device path on the first line of standard output and, with\n"
    "--link, the link's path on the second.\n"
    "\n"
    "  --link PATH            make PATH a symbolic link to the device\n"
    "  --baud N               pace replies as a line at N baud would (10 bits a byte)\n"
    "  --fault MODE           silent, garbage, no-brace, overlong, error-at=N, drop-at=N\n"
    "                         (repeatable; error-at and drop-at count the lines of a\n"
    "                         reading from 1, the reply to its start command being 1)\n"
    "  --log FILE             append every command received, one line each, ESC as <ESC>\n"
    "  --reductions N         reductions already in the fiscal memory (0 to 9999, default 120)\n"
    "  --lines-per-record N   lines each reduction gives in a reading (1 to 1000, default 1)\n";

bool ParseInt(const std::string& text, long low, long high, int& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const long value = std::stol(text);
  if (value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

int BadArguments(const std::string& message) {
  std::cerr << "ecfctl emulate: " << message << "\n" << kEmulateUsage;
  return 2;
}

}  // namespace

int RunEmulate(std::vector<std::string> args) {
  emu::PtyOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    if (name == "--help" || name == "-h") {
      std::cout << kEmulateUsage;
      return 0;
    }
    const auto equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      value = args[i + 1];
      hasValue = true;
    }
    const bool known = name == "--link" || name == "--baud" || name == "--fault" || name == "--log" ||
                       name == "--reductions" || name == "--lines-per-record";
    if (!known) return BadArguments("unknown argument '" + args[i] + "'");
    if (!hasValue) return BadArguments(name + " needs a value");
    if (args[i].find('=') == std::string::npos) ++i;

    if (name == "--link") {
      if (value.empty()) return BadArguments("--link needs a path");
      options.linkPath = value;
    } else if (name == "--log") {
      if (value.empty()) return BadArguments("--log needs a file");
      options.logPath = value;
    } else if (name == "--baud") {
      if (!ParseInt(value, 1, 4000000, options.baud)) return BadArguments("bad baud rate '" + value + "'");
    } else if (name == "--fault") {
      if (!emu::ParseFault(value, options.faults)) return BadArguments("unknown fault '" + value + "'");
    } else if (name == "--reductions") {
      if (!ParseInt(value, 0, emu::kMaxReductions, options.printer.reductions))
        return BadArguments("--reductions takes 0 to " + std::to_string(emu::kMaxReductions));
    } else if (!ParseInt(value, 1, emu::kMaxLinesPerRecord, options.printer.linesPerRecord)) {
      return BadArguments("--lines-per-record takes 1 to " + std::to_string(emu::kMaxLinesPerRecord));
    }
  }

  // Blocked before the front's thread starts, so that only sigwait sees
  // them; a shell's background job may have been started with them ignored.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  emu::PtyFront front;
  if (!front.Start(options)) {
    std::cerr << "ecfctl emulate: " << front.Error() << "\n";
    return 1;
  }
  std::cout << front.DevicePath() << "\n";
  if (!options.linkPath.empty()) std::cout << options.linkPath << "\n";
  std::cout.flush();

  int received = 0;
  sigwait(&stopSignals, &received);
  front.Stop();
  return 0;
}

}  // namespace ecf
