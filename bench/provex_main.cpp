// provex: the command test bench.
#include <QApplication>
#include <QStyleFactory>
#include <cstdio>

#include "bench/command_line.h"
#include "bench/form_ecf.h"
#include "platform/link_setup/link_setup.h"

namespace {

bool Asks(int argc, char** argv, std::initializer_list<const char*> names) {
  for (int i = 1; i < argc; ++i)
    for (const char* n : names)
      if (std::string(argv[i]) == n) return true;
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

  QApplication app(argc, argv);  // takes Qt's own arguments out
  QApplication::setApplicationName(QStringLiteral("Talonex"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  std::vector<std::string> args;
  const QStringList rest = QCoreApplication::arguments();
  for (int i = 1; i < rest.size(); ++i) args.push_back(rest[i].toStdString());
  const bench::CommandLine line = bench::ParseCommandLine(args);
  if (line.action == bench::CommandLine::Action::Error) {
    std::fprintf(stderr, "provex: %s\nTry 'provex --help' for more information.\n", line.error.c_str());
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
  bench::FormECF form(link.SerialLink());
  form.show();
  return app.exec();
}
