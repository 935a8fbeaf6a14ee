// Runs the ecfctl binary as a separate process, with a bound on how long it
// may take, and hands back its exit code and both outputs as bytes: the
// shared program runner on ecfctl's path.
#pragma once
#include <QProcess>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"

namespace ecf::test {

using EcfctlRun = ProgramRun;

// Starts ecfctl as `setup` says (not yet waited for).
inline void StartEcfctl(QProcess& process, const std::vector<std::string>& args, const RunSetup& setup = {}) {
  StartProgram(process, QStringLiteral(ECFCTL_PATH), ToArgs(args), setup);
}

// Waits for a started ecfctl within the bound (killing it past the bound).
inline EcfctlRun Finish(QProcess& process, int boundMs) { return FinishProgram(process, boundMs); }

inline EcfctlRun RunEcfctl(const std::vector<std::string>& args, const RunSetup& setup) {
  return RunProgram(QStringLiteral(ECFCTL_PATH), args, setup);
}

inline EcfctlRun RunEcfctl(const std::vector<std::string>& args, int boundMs = 30000) {
  RunSetup setup;
  setup.boundMs = boundMs;
  return RunEcfctl(args, setup);
}

}  // namespace ecf::test
