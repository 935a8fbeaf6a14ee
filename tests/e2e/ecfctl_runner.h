// Runs the ecfctl binary as a separate process, with a bound on how long it
// may take, and hands back its exit code and both outputs as bytes.
#pragma once
#include <QProcess>
#include <QStringList>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ecf::test {

struct EcfctlRun {
  bool finished = false;  // false: still running at the bound (then killed)
  int exitCode = -1;      // -1 when it did not end normally (a signal)
  std::string out;
  std::string err;
};

// How to start it, beyond its arguments.
struct RunSetup {
  std::map<QString, QString> env;          // added to this process's environment
  QString outputFile;                      // standard output goes here (e.g. /dev/full) instead of `out`
  std::function<void()> inChild;           // runs in the child before exec (limits, user)
  int boundMs = 30000;
};

inline QStringList ToArgs(const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromLocal8Bit(a.data(), static_cast<int>(a.size()));
  return list;
}

// Starts ecfctl as `setup` says (not yet waited for).
inline void StartEcfctl(QProcess& process, const std::vector<std::string>& args, const RunSetup& setup = {}) {
  if (!setup.env.empty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : setup.env) env.insert(name, value);
    process.setProcessEnvironment(env);
  }
  if (!setup.outputFile.isEmpty()) process.setStandardOutputFile(setup.outputFile);
  if (setup.inChild) process.setChildProcessModifier(setup.inChild);
  process.start(QStringLiteral(ECFCTL_PATH), ToArgs(args));
}

// Waits for a started ecfctl within the bound (killing it past the bound).
inline EcfctlRun Finish(QProcess& process, int boundMs) {
  EcfctlRun run;
  if (!process.waitForStarted(boundMs)) return run;
  run.finished = process.waitForFinished(boundMs);
  if (!run.finished) {
    process.kill();
    process.waitForFinished(boundMs);
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

inline EcfctlRun RunEcfctl(const std::vector<std::string>& args, const RunSetup& setup) {
  QProcess process;
  StartEcfctl(process, args, setup);
  return Finish(process, setup.boundMs);
}

inline EcfctlRun RunEcfctl(const std::vector<std::string>& args, int boundMs = 30000) {
  RunSetup setup;
  setup.boundMs = boundMs;
  return RunEcfctl(args, setup);
}

}  // namespace ecf::test
