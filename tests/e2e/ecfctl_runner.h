// Runs the ecfctl binary as a separate process, with a bound on how long it
// may take, and hands back its exit code and both outputs as bytes.
#pragma once
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

namespace ecf::test {

struct EcfctlRun {
  bool finished = false;  // false: still running at the bound (then killed)
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline QStringList ToArgs(const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromLocal8Bit(a.data(), static_cast<int>(a.size()));
  return list;
}

inline EcfctlRun RunEcfctl(const std::vector<std::string>& args, int boundMs = 30000) {
  QProcess process;
  process.start(QStringLiteral(ECFCTL_PATH), ToArgs(args));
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

}  // namespace ecf::test
