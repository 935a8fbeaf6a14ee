// The display tests' own X server, started before the application object
// so that this process's windows live on it (xcb), whatever platform the
// environment names. Without a server the tests skip, each with one line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>
#include <cstring>

#include "platform/vcl/translations.h"
#include "tests/display/x_display.h"

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  displaytest::XServer& server = displaytest::TheServer();
  if (!listing && server.Start()) {
    qputenv("DISPLAY", server.Display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // the tests skip; the program still runs
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    vcl::LoadQtPortuguese();  // as provex and tavo do
    QApplication::setApplicationName(QStringLiteral("Talonex"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  server.Stop();
  return result;
}
