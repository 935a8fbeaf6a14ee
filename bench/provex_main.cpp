// provex: the command test bench.
#include <QApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/command_line.h"
#include "bench/form_ecf.h"
#include "bench/journal.h"
#include "bench/provex_start.h"
#include "platform/link_setup/link_setup.h"
#include "platform/process/stop_signals.h"
#include "platform/vcl/display_check.h"

namespace {

bool Asks(int argc, char** argv, std::initializer_list<const char*> names) {
  for (int i = 1; i < argc; ++i)
    for (const char* n : names)
      if (std::string(argv[i]) == n) return true;
  return false;
}

// Qt's own options, which QApplication takes out of the arguments.
bool IsQtOption(const std::string& arg) {
  static const char* const kQtOptions[] = {"platform",        "platformpluginpath", "platformtheme", "plugin",
                                           "style",           "stylesheet",         "display",       "geometry",
                                           "qwindowgeometry", "qwindowtitle",       "qwindowicon",   "reverse",
                                           "session",         "widgetcount",        "nograb",        "dograb"};
  std::string name =
      arg.substr(arg.find_first_not_of('-') == std::string::npos ? arg.size() : arg.find_first_not_of('-'));
  name = name.substr(0, name.find('='));
  for (const char* qt : kQtOptions)
    if (name == qt) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version need no display.
  if (Asks(argc, argv, {"--help", "-h"})) {
    std::fputs(bench::UsageText().c_str(), stdout);
    return 0;
  }
  if (Asks(argc, argv, {"--version", "-V"})) {
    std::fputs(bench::VersionText().c_str(), stdout);
    return 0;
  }

  // A refused command line needs no display either, unless Qt's own options
  // are among the arguments: those are known only once QApplication took them.
  {
    std::vector<std::string> raw(argv + 1, argv + argc);
    const bool qtOptions = std::any_of(raw.begin(), raw.end(), IsQtOption);
    const bench::CommandLine early = bench::ParseCommandLine(raw);
    if (!qtOptions && early.action == bench::CommandLine::Action::Error) {
      std::fprintf(stderr, "provex: %s; veja 'provex --help'\n", early.error.c_str());
      return 2;
    }
  }

  // Where no display can be opened, a clear word and how to run without one.
  static const char kNoDisplay[] =
      "não há tela disponível para a janela (DISPLAY não definido ou inacessível). "
      "Para rodar sem tela: QT_QPA_PLATFORM=offscreen provex ...";
  if (vcl::NoDisplayNamed()) {
    std::fprintf(stderr, "provex: %s\n", kNoDisplay);
    return 1;
  }
  vcl::ExitClearlyWithoutDisplay("provex", kNoDisplay, 1);
  QApplication app(argc, argv);  // takes Qt's own arguments out
  vcl::DisplayOpened();
  bench::SetUpProvexApplication();

  std::vector<std::string> args;
  const QStringList rest = QCoreApplication::arguments();
  for (int i = 1; i < rest.size(); ++i) args.push_back(rest[i].toStdString());
  const bench::CommandLine line = bench::ParseCommandLine(args);
  if (line.action == bench::CommandLine::Action::Error) {
    std::fprintf(stderr, "provex: %s; veja 'provex --help'\n", line.error.c_str());
    return 2;
  }

  ecf::link::LinkSetup link;
  const std::string error = link.Configure(line.options);
  if (!error.empty()) {
    std::fprintf(stderr, "provex: %s\n", error.c_str());
    return 1;
  }

  // A silent printer must not freeze the window for the whole time-out.
  bench::InstallSerialWaitPump();
  std::unique_ptr<bench::Journal> journal;
  if (line.journal) journal = std::make_unique<bench::Journal>(QString::fromLocal8Bit(line.journalFile.c_str()));
  bench::FormECF form(link.SerialLink());
  form.SetJournal(journal.get());
  // Each port radio names the device behind it.
  for (int port = ecf::serial::kFirstPort; port <= ecf::serial::kLastPort; ++port)
    if (auto* radio = form.findChild<QWidget*>(QStringLiteral("Com%1").arg(port)))
      radio->setToolTip(
          QStringLiteral("Com%1: %2").arg(port).arg(QString::fromStdString(link.Options().ports.DeviceOf(port))));
  // Ctrl-C, SIGTERM and SIGHUP close the window as its close box does: a
  // capture running then is interrupted and keeps its lines, the port is
  // closed, and the exit status says the reading was stopped.
  ecf::link::CatchStopSignalsAndHurryWaits();
  if (ecf::process::StopSignalFd() >= 0) {
    auto* stopWatch = new QSocketNotifier(ecf::process::StopSignalFd(), QSocketNotifier::Read, &form);
    QObject::connect(stopWatch, &QSocketNotifier::activated, &form, [&form, stopWatch] {
      stopWatch->setEnabled(false);
      form.close();
    });
  }
  bench::UseIconAfterFirstPaint(form);
  form.show();
  const int status = app.exec();
  if (ecf::process::StopSignalled() && form.LastCaptureEnding() == ecf::capture::Ending::Stopped)
    return ecf::capture::kExitStopped;
  return status;
}
