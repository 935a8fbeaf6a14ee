// The capture tool's command line: "tavo PORT START END", the options that
// place drive A: and set the link's time-out, and the printer options every
// program takes (--port, --baud, --emulate...).
#pragma once
#include <string>
#include <vector>

#include "platform/link_setup/link_options.h"

namespace tavo {

struct CommandLine {
  bool help = false;
  bool version = false;
  // The capture runs from the command line when PORT is given and not empty.
  bool capture = false;
  std::string portText;  // as given; checked to be a whole number
  int port = 0;
  std::string startText;  // as given (UTF-8 from the terminal)
  std::string endText;
  std::string driveDir;    // --drive-a DIR; "" = the current directory
  int timeoutSeconds = 5;  // --timeout N (0 to 99; 0 waits 1 s); --time-out is the older name
  ecf::link::LinkOptions link;
};

// Parses args (without the program's name). "" on success, else a message
// for the user naming what is wrong.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);

// The text of --help: the usage comment, the options and the exit codes.
std::string HelpText();
// The text of --version.
std::string VersionText();

}  // namespace tavo
