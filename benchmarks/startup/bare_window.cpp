// The yardstick: a bare Qt 6 window of the bench's size with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("Qt"));
  window.resize(627, 425);
  window.show();
  return app.exec();
}
