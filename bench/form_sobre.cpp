#include "bench/form_sobre.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "bench/artwork.h"
#include "bench/look.h"
#include "bench/text_boundary.h"

namespace bench {
namespace {

QLabel* Title(QWidget* parent, const char* name, const QColor& color, const QPoint& at) {
  auto* label = new QLabel(QStringLiteral("Provex"), parent);
  label->setObjectName(name);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(43);
  arial.setBold(true);
  arial.setItalic(true);
  label->setFont(arial);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, color);
  label->setPalette(pal);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->move(at);
  label->adjustSize();
  return label;
}

}  // namespace

FormSobre::FormSobre(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("FormSobre");
  setWindowTitle(Ui("Sobre"));
  setFixedSize(332, 165);
  setModal(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setGeometry(8, 16, 105, 113);
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // from its top-left corner, cut to the control
  image->setPixmap(AboutPicture());

  // The black title shows 4 pixels left of and 3 below the blue one on top.
  Title(this, "Label1", Qt::black, QPoint(120, 16));
  Title(this, "Label5", kBlue, QPoint(124, 13))->raise();

  auto* version = new QLabel(Ui("Aplicativo para testes do ECF  Versão 1.1"), this);
  version->setObjectName("Label2");
  version->setFont(FormFont());
  version->move(122, 67);
  version->adjustSize();

  // Where provex writes every exchange: under the picture, across the box.
  journal_ = new QLabel(this);
  journal_->setObjectName("LDiario");
  journal_->setFont(FormFont());
  journal_->setGeometry(8, 138, width() - 16, 18);
  journal_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  SetAccessibleText(journal_, Ui("Diário"), Ui("O arquivo em que o provex grava cada comando e a resposta"));
}

void FormSobre::SetJournalText(const QString& text) {
  // A long path keeps its start and its file name; the whole of it is the tip.
  journal_->setText(journal_->fontMetrics().elidedText(text, Qt::ElideMiddle, journal_->width()));
  journal_->setToolTip(text);
  journal_->setAccessibleDescription(text);
}

void FormSobre::setVisible(bool visible) {
  // Placed before the dialog would place itself over its parent: a window
  // that has been moved keeps its place.
  if (visible) {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
  }
  QDialog::setVisible(visible);
}

}  // namespace bench
