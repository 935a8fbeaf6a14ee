// The capture tool's own arguments, after the link options (--port, --baud,
// --emulate...) have been taken out: "tavo PORT START END" and the options
// that place drive A: and set the link's time-out.
#pragma once
#include <string>
#include <vector>

namespace tavo {

struct CommandLine {
  bool help = false;
  bool version = false;
  // The capture runs from the command line when PORT is given and not empty.
  bool capture = false;
  std::string portText;   // as given; checked to be a whole number
  int port = 0;
  std::string startText;  // as given (UTF-8 from the terminal)
  std::string endText;
  std::string driveDir;   // --drive-a DIR; "" = the current directory
  int timeoutSeconds = 5; // --timeout N (1 to 99); --time-out is the older name
};

// Parses args (without the program's name). "" on success, else a message
// for the user naming what is wrong.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);

// The text of --help: the usage comment, the options (with the link's own,
// given as `linkUsage`) and the exit codes.
std::string HelpText(const std::string& linkUsage);
// The text of --version.
std::string VersionText();

}  // namespace tavo
