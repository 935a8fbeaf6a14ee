// tavo: the window, or with "tavo PORT START END" one reading from the
// command line that runs to its end with no one at the keyboard.
#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "capture_tool/command_line.h"
#include "capture_tool/form_tavo.h"
#include "platform/link_setup/link_setup.h"
#include "platform/vcl/message_box.h"
#include "protocol/text_cp1252.h"

namespace {

// Ctrl-C (or a polite kill) in mid-reading stops it as Esc in the log does,
// so that the lines that came are saved and the printer is interrupted.
volatile std::sig_atomic_t stopSignalled = 0;
extern "C" void OnStopSignal(int) { stopSignalled = 1; }
constexpr int kSignalPollMs = 100;

void PrintError(const std::string& text) { std::fprintf(stderr, "tavo: %s\n", text.c_str()); }

// From the command line a message must not wait for a click: it goes to
// standard error and the program goes on.
void SendMessagesToStandardError() {
  vcl::SetMessageHandler([](const vcl::MessageRequest& request) {
    PrintError(request.text.toStdString());
    if (!request.detail.isEmpty()) PrintError(request.detail.toStdString());
    return vcl::MessageAnswer::Ok;
  });
}

// A reading from the command line also runs where there is no display.
void UseOffscreenWithoutDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ecf::link::LinkOptions linkOptions;
  if (const std::string error = ecf::link::TakeLinkOptions(args, linkOptions); !error.empty()) {
    PrintError(error);
    return tavo::kExitUsage;
  }
  tavo::CommandLine commandLine;
  const std::string error = tavo::ParseCommandLine(args, commandLine);
  if (commandLine.help) {
    std::fputs(tavo::HelpText(ecf::link::kLinkOptionsUsage).c_str(), stdout);
    return tavo::kExitWritten;
  }
  if (commandLine.version) {
    std::fputs(tavo::VersionText().c_str(), stdout);
    return tavo::kExitWritten;
  }
  if (!error.empty()) {
    PrintError(error);
    return tavo::kExitUsage;
  }

  if (commandLine.capture) {
    UseOffscreenWithoutDisplay();
    SendMessagesToStandardError();
  }
  // Qt sees only the program's name: every argument is the tool's own, so
  // that no positional argument can be taken for one of Qt's options.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setApplicationName(QStringLiteral("TAVO"));

  ecf::link::LinkSetup link;
  if (const std::string linkError = link.Configure(linkOptions); !linkError.empty()) {
    PrintError(linkError);
    return tavo::kExitPortError;
  }

  TFormTavo form(link.PrinterLink());
  form.SetDriveDir(commandLine.driveDir);
  form.SetTimeoutSeconds(commandLine.timeoutSeconds);
  form.show();
  if (!commandLine.capture) {
    app.exec();
    return form.ExitCode();
  }

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  QTimer signalPoll;  // fires while the reading lets events through
  QObject::connect(&signalPoll, &QTimer::timeout, &form, [&form] {
    if (stopSignalled) form.MemoTavoKeyPress(27);
  });
  signalPoll.start(kSignalPollMs);
  QCoreApplication::processEvents();  // the window is up before the reading starts
  form.RunCommandLine(commandLine.port, commandLine.startText, commandLine.endText);
  const tavo::CaptureResult& result = form.LastResult();
  if (result.fileWritten)  // where the file went: the closing line of the log
    std::printf("%s\n", ecf::Utf8FromCp1252(result.log.back()).c_str());
  return form.ExitCode();
}
