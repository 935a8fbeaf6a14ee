// Runs a program as a separate process, with a bound on every wait, and
// hands back how it ended and both its outputs as bytes.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ecf::test {

struct ProgramRun {
  bool started = false;   // false: it could not be started (nothing else is set)
  bool finished = false;  // false: still running at the bound (then killed)
  int exitCode = -1;      // -1 when it did not end normally (killed, a signal)
  std::string out;        // standard output (empty when it went to a file)
  std::string err;        // standard error
};

// How to start it, beyond its arguments.
struct RunSetup {
  std::map<QString, QString> env;  // added to this process's environment
  QStringList unset;               // taken out of it (after the additions)
  QString workingDirectory;        // "" : this process's
  QString outputFile;              // standard output goes here (e.g. /dev/full) instead of `out`
  std::function<void()> inChild;   // runs in the child before exec (limits, user)
  int boundMs = 30000;             // for its start, for its end, and for its end once killed
  // While waiting for its end, this process's events are handled (its own
  // windows answer meanwhile); else the wait blocks.
  bool handleEvents = false;
};

QStringList ToArgs(const std::vector<std::string>& args);

// Starts the program as `setup` says (not yet waited for).
void StartProgram(QProcess& process, const QString& path, const QStringList& args, const RunSetup& setup = {});

// Waits for a started program to end within the bound, killing it past the
// bound; what it gave.
ProgramRun FinishProgram(QProcess& process, int boundMs, bool handleEvents = false);

ProgramRun RunProgram(const QString& path, const QStringList& args, const RunSetup& setup = {});
ProgramRun RunProgram(const QString& path, const std::vector<std::string>& args, const RunSetup& setup = {});

}  // namespace ecf::test
