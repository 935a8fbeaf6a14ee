// The commands of ecfctl (see cli_commands.h); each takes the arguments
// after its name.
#pragma once
#include <string>
#include <vector>

namespace ecf {

int RunCompose(std::vector<std::string> args);
int RunSend(std::vector<std::string> args);
int RunCapture(std::vector<std::string> args);
int RunEmulate(std::vector<std::string> args);
int RunRun(std::vector<std::string> args);
int RunMonitor(std::vector<std::string> args);
int RunPorts(std::vector<std::string> args);
int RunList(std::vector<std::string> args);
int RunHelp(std::vector<std::string> args);

}  // namespace ecf
