// Holds a text on the X clipboard and on the primary selection until it is
// ended, as another program holds what a person copied in it: the display
// tests paste from it through the X server. Says "pronto" on standard
// output once it owns both.
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2) {
    std::fputs("uso: clipboard_owner TEXTO\n", stderr);
    return 2;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(args[1], QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(args[1], QClipboard::Selection);
  if (!clipboard->ownsClipboard()) {
    std::fputs("clipboard_owner: a área de transferência não ficou com este programa\n", stderr);
    return 1;
  }
  std::puts("pronto");
  std::fflush(stdout);
  return app.exec();
}
