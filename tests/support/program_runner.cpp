/*
 * Starts a child process with the environment, working directory, output file and child-side hook
 * that a RunSetup gives, then waits for it with every wait bounded by boundMs, killing it once the
 * bound passes. StartProgram and FinishProgram can be called apart, so a test can act while the
 * program runs; RunProgram does both. The wait either blocks inside QProcess or, with
 * handleEvents, runs this process's event loop so that its own windows keep answering.
 */
#include "tests/support/program_runner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>
#include <algorithm>

namespace ecf::test {
namespace {

// Handles this process's events until the program ends or the bound passes;
// true when it has ended. Woken by the program's end or by the bound's timer.
bool EndedHandlingEvents(QProcess& process, int boundMs) {
  // A negative bound gives a deadline that never expires, which is how QDeadlineTimer treats
  // negative intervals.
  const QDeadlineTimer deadline(boundMs);
  QTimer bound;
  bound.setSingleShot(true);
  bound.setTimerType(Qt::PreciseTimer);
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    // The single-shot timer wakes the blocking processEvents call at the deadline even when no
    // other event arrives. The 1 ms floor keeps a nearly expired deadline from producing a zero
    // interval.
    bound.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return process.state() == QProcess::NotRunning;
}

}  // namespace

QStringList ToArgs(const std::vector<std::string>& args) {
  QStringList list;
  // Passing the size explicitly keeps any embedded NUL bytes in the argument.
  for (const std::string& a : args) list << QString::fromLocal8Bit(a.data(), static_cast<qsizetype>(a.size()));
  return list;
}

void StartProgram(QProcess& process, const QString& path, const QStringList& args, const RunSetup& setup) {
  // The environment is set only when something changes; otherwise the child inherits this
  // process's own.
  if (!setup.env.empty() || !setup.unset.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : setup.env) env.insert(name, value);
    // Removals run after insertions, so a name listed in both env and unset ends up absent.
    for (const QString& name : setup.unset) env.remove(name);
    process.setProcessEnvironment(env);
  }
  if (!setup.workingDirectory.isEmpty()) process.setWorkingDirectory(setup.workingDirectory);
  if (!setup.outputFile.isEmpty()) process.setStandardOutputFile(setup.outputFile);
  if (setup.inChild) process.setChildProcessModifier(setup.inChild);
  process.start(path, args);
}

ProgramRun FinishProgram(QProcess& process, int boundMs, bool handleEvents) {
  ProgramRun run;
  if (process.state() == QProcess::Starting) process.waitForStarted(boundMs);
  // A program may have ended already: it started all the same.
  run.started = process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart;
  // When the start failed, every other field is left at its default.
  if (!run.started) return run;
  if (handleEvents)
    run.finished = EndedHandlingEvents(process, boundMs);
  else
    run.finished = process.state() == QProcess::NotRunning || process.waitForFinished(boundMs);
  if (!run.finished) {
    // After a kill the end is awaited for one more bound. A whole run can therefore take up to
    // three bounds: start, end and end after the kill.
    process.kill();
    process.waitForFinished(boundMs);
  }
  const bool ended = process.state() == QProcess::NotRunning;
  // A crash, or a program still not ended after the kill, gives -1 rather than a stale exit code.
  run.exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Output is read only after the end. With outputFile set, standard output went to that file and
  // out stays empty.
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

ProgramRun RunProgram(const QString& path, const QStringList& args, const RunSetup& setup) {
  QProcess process;
  StartProgram(process, path, args, setup);
  return FinishProgram(process, setup.boundMs, setup.handleEvents);
}

ProgramRun RunProgram(const QString& path, const std::vector<std::string>& args, const RunSetup& setup) {
  return RunProgram(path, ToArgs(args), setup);
}

}  // namespace ecf::test
