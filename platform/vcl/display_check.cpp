/*
 * Between ExitClearlyWithoutDisplay and DisplayOpened, Qt's messages go to OnQtMessage. A fatal
 * message about the platform plugin prints the program's own line and ends with the stored status.
 * Other messages are printed to standard error.
 */
#include "platform/vcl/display_check.h"

#include <QtGlobal>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace vcl {
namespace {

const char* programName = "";
const char* noDisplayMessage = "";
int noDisplayStatus = 1;

void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
    std::fprintf(stderr, "%s: %s\n", programName, noDisplayMessage);
    // _Exit ends the process here, so control never goes back to Qt's abort.
    std::_Exit(noDisplayStatus);
  }
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

bool NoDisplayNamed() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  // Off Unix, and on macOS, a display is never reported as missing.
  return false;
#endif
}

void ExitClearlyWithoutDisplay(const char* program, const char* message, int exitStatus) {
  programName = program;
  noDisplayMessage = message;
  noDisplayStatus = exitStatus;
  qInstallMessageHandler(OnQtMessage);
}

// Passing null restores Qt's default handler.
void DisplayOpened() { qInstallMessageHandler(nullptr); }

}  // namespace vcl
