// capture_screens: pictures of the bench for docs/: the main window while a
// capture runs (stopped at a given line, the log filling), and the help
// window on a command's page. Offscreen; the emulated printer in process.
//
//   capture_screens capture FILE.png [LINE]   (default line 40)
//   capture_screens help FILE.png [NN]        (default command 13)
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/form_ajuda.h"
#include "bench/form_ecf.h"
#include "bench/help_files.h"
#include "bench/parameter_panels.h"
#include "commands/clock.h"
#include "emulator/fronts.h"
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"

namespace {

// Takes the picture at the given line request, while the capture runs.
class PictureLink : public ecf::emu::InProcessSerialLink {
 public:
  PictureLink(ecf::emu::EmulatedPrinter& printer, QWidget*& window, int atLine, const char* path)
      : InProcessSerialLink(printer), window_(window), atLine_(atLine), path_(path) {}
  void ExchangeDsrDts(const char* command, unsigned char* area) override {
    InProcessSerialLink::ExchangeDsrDts(command, area);
    if (command == ecf::NextLineCommand() && ++lines_ == atLine_) {
      QApplication::processEvents();
      saved = window_->grab().save(QString::fromLocal8Bit(path_));
    }
  }
  bool saved = false;

 private:
  QWidget*& window_;
  int atLine_;
  const char* path_;
  int lines_ = 0;
};

int Usage() {
  std::fprintf(stderr, "usage: capture_screens capture FILE.png [LINE] | capture-end FILE.png | help FILE.png [NN]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc < 3) return Usage();
  const std::string what = argv[1];
  const char* path = argv[2];
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Talonex"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  vcl::SetMessageHandler([](const vcl::MessageRequest& r) {
    std::fprintf(stderr, "capture_screens: message: %s\n", r.text.toUtf8().constData());
    return vcl::MessageAnswer::Yes;
  });
  const QString startDir = QDir::currentPath();
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());

  ecf::emu::PrinterOptions options;
  options.linesPerRecord = 3;
  ecf::emu::EmulatedPrinter printer(options);
  QWidget* window = nullptr;
  // capture-end: the whole reading, and the window as it ends (no line is
  // the picture's line).
  const int atLine = what == "capture-end" ? -1 : what == "capture" && argc > 3 ? std::atoi(argv[3]) : 40;
  const std::string target = QDir(startDir).absoluteFilePath(QString::fromLocal8Bit(path)).toStdString();
  PictureLink link(printer, window, atLine, target.c_str());
  bench::FormECF form(link);
  window = &form;
  form.show();
  form.activateWindow();
  (void)QTest::qWaitForWindowActive(&form);  // a picture is taken either way
  form.ComClick(1);

  // The capture panel with reductions 1 to 60, and "&Executa".
  const auto capture = [&form] {
    form.PaletteClick(53);
    form.Record().SetText("EdTavoIni", "1");
    form.Record().SetText("EdTavoFim", "60");
    form.Panels().Refresh();
    form.BtEnviaClick();
  };
  if (what == "capture") {
    capture();
    if (!link.saved) {
      std::fprintf(stderr, "capture_screens: the capture ended before line %d\n", atLine);
      return 1;
    }
    return 0;
  }
  if (what == "capture-end") {
    capture();
    QTest::qWait(100);  // the log's last paint
    return form.grab().save(QString::fromStdString(target)) ? 0 : 1;
  }
  if (what == "help") {
    const int number = argc > 3 ? std::atoi(argv[3]) : 13;
    form.PaletteClick(number);
    bench::FormAjuda* help = form.Ajuda();
    help->SetHelpFolders(bench::HelpFolders(QCoreApplication::applicationDirPath().toStdString() + "/../../bench"));
    form.HelpOfSelection();
    if (!QTest::qWaitFor([help] { return help->PagesBuilt() > 0; }, 5000)) {
      std::fprintf(stderr, "capture_screens: the help window was not built\n");
      return 1;
    }
    QApplication::processEvents();
    return help->grab().save(QString::fromStdString(target)) ? 0 : 1;
  }
  return Usage();
}
