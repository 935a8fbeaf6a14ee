#include "bench/look.h"

#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

namespace bench {
namespace {

// The first of the families that the system has.
QString FirstFamily(const QStringList& families) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& f : families)
    if (installed.contains(f, Qt::CaseInsensitive)) return f;
  return families.last();
}

QFont PixelFont(const QStringList& families, int pixels, bool bold = false) {
  QFont font(FirstFamily(families));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

const QStringList& SansFamilies() {
  static const QStringList families = {"MS Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans", "Sans Serif"};
  return families;
}

}  // namespace

// 8 points on a 96-dpi screen are 11 pixels; pixels keep the geometry
// whatever the screen's resolution.
QFont FormFont() { return PixelFont(SansFamilies(), 11); }
QFont FormFontBold() { return PixelFont(SansFamilies(), 11, true); }

QFont MemoFont() {
  QFont font = PixelFont({"DejaVu Sans Mono", "Liberation Mono", "Courier New", "Monospace"}, 12);
  font.setStyleHint(QFont::Monospace);
  return font;
}

namespace {

// A caption as read aloud: without the "&" that marks its shortcut ("&&"
// stays one "&"), without a trailing ":" and blanks.
QString Spoken(const QString& caption) {
  QString text;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  text = text.trimmed();
  while (text.endsWith(QLatin1Char(':'))) text = text.chopped(1).trimmed();
  return text;
}

}  // namespace

void SetAccessibleText(QWidget* control, const QString& name, const QString& description) {
  const QString spoken = Spoken(name);
  control->setAccessibleName(spoken);
  control->setAccessibleDescription(description.isEmpty() ? spoken : Spoken(description));
}

}  // namespace bench
