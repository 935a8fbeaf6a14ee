#include "capture_tool/command_line.h"

#include <cctype>

#include "capture_tool/capture_engine.h"
#include "capture_tool/version_record.h"

namespace tavo {
namespace {

constexpr int kLowestTimeout = 1;
constexpr int kHighestTimeout = 99;  // the time-out box holds two digits

bool WholeNumber(const std::string& text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  value = std::stoi(text);
  return true;
}

// "--name VALUE" or "--name=VALUE" at args[i]; advances i past what it took.
// Returns false when args[i] is not this option.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
               std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return true;
    }
    value = args[i + 1];
    i += 2;
    return true;
  }
  if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    value = arg.substr(name.size() + 1);
    ++i;
    return true;
  }
  return false;
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
  std::vector<std::string> positional;
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    std::string value, error;
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      ++i;
    } else if (arg == "--version") {
      out.version = true;
      ++i;
    } else if (TakeValue(args, i, "--drive-a", value, error)) {
      if (!error.empty()) return error;
      if (value.empty()) return "--drive-a needs a directory";
      out.driveDir = value;
    } else if (TakeValue(args, i, "--time-out", value, error)) {
      if (!error.empty()) return error;
      int seconds = 0;
      if (!WholeNumber(value, seconds) || seconds < kLowestTimeout || seconds > kHighestTimeout)
        return "--time-out needs a number of seconds from 1 to 99 (got '" + value + "')";
      out.timeoutSeconds = seconds;
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      return "unknown option '" + arg + "' (see tavo --help)";
    } else {
      positional.push_back(arg);
      ++i;
    }
  }
  if (positional.size() > 3)
    return "too many arguments: tavo takes PORT START END (got " + std::to_string(positional.size()) + ")";
  positional.resize(3);  // missing arguments are empty texts
  out.portText = positional[0];
  out.startText = positional[1];
  out.endText = positional[2];
  out.capture = !out.portText.empty();
  if (out.capture && !WholeNumber(out.portText, out.port))
    return "the port must be a whole number (got '" + out.portText + "')";
  return {};
}

std::string VersionText() {
  return std::string("TAVO ") + kFileVersion + " - " + kFileDescription + "\n";
}

std::string HelpText(const std::string& linkUsage) {
  std::string text;
  text += VersionText();
  text += "\n";
  text += kUsageComment;
  text += "\n\n";
  text += "Usage: tavo [OPTIONS] [PORT START END]\n"
          "\n"
          "Without PORT the window waits for the user. With PORT the reading runs at once\n"
          "and the program ends by itself; messages then go to standard error, and\n"
          "without a display the program runs on the offscreen platform. Ctrl-C,\n"
          "SIGTERM or SIGHUP in mid-reading stop the reading and save the lines that came.\n"
          "  PORT   port number (Com1 to Com5 are 1 to 5)\n"
          "  START  first reduction (padded to four digits), or a date DDMMYY: a START of\n"
          "         exactly six characters makes a reading by dates\n"
          "  END    last reduction or date, in the same form\n"
          "The reading goes to LEITURA.MFR (by reductions) or LEITURA.MFD (by dates) on\n"
          "drive A:, replacing an earlier one.\n"
          "\n"
          "Options:\n"
          "  --drive-a DIR         the directory that stands for drive A: (default: the\n"
          "                        current directory)\n"
          "  --time-out N          seconds the printer has to answer (1 to 99, default 5)\n";
  text += linkUsage;
  text += "  --help                this text\n"
          "  --version             the program's version\n"
          "\n"
          "Exit status:\n";
  using namespace ecf::capture;
  text += "  " + std::to_string(kExitWhole) + "  the file was written with the whole reading\n";
  text += "  " + std::to_string(kExitPort) + "  the port could not be opened, or the line went away in mid-reading\n";
  text += "  " + std::to_string(kExitUsage) + "  the command line or the range was refused; nothing was sent\n";
  text += "  " + std::to_string(kExitPrinter) +
          "  the printer answered an error, a reply cut past 255 characters, no frame\n"
          "     or no end; the reading was interrupted (no file when it had not started)\n";
  text += "  " + std::to_string(kExitFile) + "  the file could not be written on drive A: (the earlier one is kept)\n";
  text += "  " + std::to_string(kExitStopped) +
          "  stopped in mid-reading (Esc, Ctrl-C, SIGTERM, SIGHUP, a silent printer);\n"
          "     the lines received were written\n";
  text += "  " + std::to_string(kExitClosed) + "  the window was closed before a reading\n";
  text += "  " + std::to_string(kExitNoDisplay) + "  no display for the window\n";
  text += "Every ending but 0 is told on standard error with the number of lines the file holds.\n";
  return text;
}

}  // namespace tavo
