// tavo: the window, or with "tavo PORT START END" one reading from the
// command line that runs to its end with no one at the keyboard.
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <string>
#include <vector>

#include "capture_tool/capture_messages.h"
#include "capture_tool/command_line.h"
#include "capture_tool/form_tavo.h"
#include "platform/link_setup/link_setup.h"
#include "platform/process/stop_signals.h"
#include "platform/vcl/app_icon.h"
#include "platform/vcl/display_check.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/translations.h"
#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"

namespace {

// One line on standard error; what came from outside in it (the printer's
// words, a file's name) can start no new line and no terminal sequence.
void PrintError(const std::string& text) { std::fprintf(stderr, "tavo: %s\n", ecf::TerminalText(text).c_str()); }

// From the command line a message must not wait for a click: it goes to
// standard error and the program goes on.
void SendMessagesToStandardError() {
  vcl::SetMessageHandler([](const vcl::MessageRequest& request) {
    PrintError(request.text.toStdString());
    if (!request.detail.isEmpty()) PrintError(request.detail.toStdString());
    return vcl::MessageAnswer::Ok;
  });
}

constexpr char kNoDisplay[] =
    "não há tela disponível para a janela (DISPLAY não definido ou inacessível). "
    "Para rodar sem tela, use a linha de comando (tavo PORTA INICIAL FINAL) ou QT_QPA_PLATFORM=offscreen.";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  tavo::CommandLine commandLine;
  const std::string error = tavo::ParseCommandLine(args, commandLine);
  if (commandLine.help) {
    std::fputs(tavo::HelpText().c_str(), stdout);
    return ecf::capture::kExitWhole;
  }
  if (commandLine.version) {
    std::fputs(tavo::VersionText().c_str(), stdout);
    return ecf::capture::kExitWhole;
  }
  if (!error.empty()) {
    PrintError(error + "; veja 'tavo --help'");
    return ecf::capture::kExitUsage;
  }

  if (commandLine.capture) {
    // A reading from the command line also runs where there is no display.
    if (vcl::NoDisplayNamed()) qputenv("QT_QPA_PLATFORM", "offscreen");
    SendMessagesToStandardError();
  } else if (vcl::NoDisplayNamed()) {
    PrintError(kNoDisplay);
    return tavo::kExitNoDisplay;
  }
  ecf::link::CatchStopSignalsAndHurryWaits();
  vcl::ExitClearlyWithoutDisplay("tavo", kNoDisplay, tavo::kExitNoDisplay);
  // Qt sees only the program's name: every argument is the tool's own, so
  // that no positional argument can be taken for one of Qt's options.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("org.talonex.tavo"));
  vcl::DisplayOpened();
  vcl::LoadQtPortuguese();  // Qt's own texts (context menus) in Portuguese
  vcl::UseApplicationIcon();
  QApplication::setApplicationName(QStringLiteral("TAVO"));

  ecf::link::LinkSetup link;
  if (const std::string linkError = link.Configure(commandLine.link); !linkError.empty()) {
    PrintError(linkError);
    return ecf::capture::kExitPort;
  }

  TFormTavo form(link.PrinterLink());
  // Each port radio names the device behind it.
  for (int port = ecf::serial::kFirstPort; port <= ecf::serial::kLastPort; ++port)
    if (auto* radio = form.findChild<QWidget*>(QStringLiteral("Com%1").arg(port)))
      radio->setToolTip(
          QStringLiteral("Com%1: %2").arg(port).arg(QString::fromStdString(link.Options().ports.DeviceOf(port))));
  form.SetDriveDir(commandLine.driveDir);
  form.SetTimeoutSeconds(commandLine.timeoutSeconds);
  form.SetStopSource([] { return ecf::process::StopSignalled(); }, [] { return ecf::process::StopSignalName(); });
  // A signal while the window waits closes it as the close box does.
  QSocketNotifier* stopWatch = nullptr;
  if (ecf::process::StopSignalFd() >= 0) {
    stopWatch = new QSocketNotifier(ecf::process::StopSignalFd(), QSocketNotifier::Read, &form);
    QObject::connect(stopWatch, &QSocketNotifier::activated, &form, [&form, stopWatch] {
      stopWatch->setEnabled(false);
      if (!form.Capturing()) form.close();
    });
  }
  form.show();
  if (!commandLine.capture) {
    app.exec();
    return form.ExitCode();
  }

  QCoreApplication::processEvents();  // the window is up before the reading starts
  form.RunCommandLine(commandLine.port, commandLine.startText, commandLine.endText);
  const tavo::CaptureResult& result = form.LastResult();
  for (const std::string& note : result.notes) PrintError(note);
  if (result.fileKept)  // where the file went: the log's closing line
    std::printf("%s\n", (tavo::kClosingLineLead + ecf::TerminalText(result.filePath) + tavo::kClosingLineTail).c_str());
  return form.ExitCode();
}
