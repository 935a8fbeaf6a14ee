// The main window's ways into the help: the capture button's popup item
// "Ajuda" (AJUDAClick, with the window's handlers), the help index
// AjudaTotal, F1 for the page of the selected command and Shift+F1 for the
// index at the mouse. The index button BtAjuda stays hidden; it would open
// the index beside itself.
#include <QCursor>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>

#include "bench/form_ajuda.h"
#include "bench/form_ecf.h"
#include "bench/help_index_menu.h"
#include "bench/palette.h"

namespace bench {
namespace {

std::string TwoDigits(int number) {
  if (number < 0 || number > 99) return "00";
  return std::string{static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

}  // namespace

void FormECF::InstallHelp() {
  ajudaTotal_ = new HelpIndexMenu(this);
  // An index item shows its page without touching CurrentCommand, so that
  // "&Executa" still runs the command the window has selected.
  connect(ajudaTotal_, &HelpIndexMenu::PageChosen, this, [this](int number) { Ajuda()->ShowPage(TwoDigits(number)); });
  connect(ajudaTotal_, &HelpIndexMenu::TextSizeChosen, this,
          [this](ecf::HelpTextSize size) { Ajuda()->SetTextSize(size); });
  connect(palette_->BtAjuda(), &QToolButton::clicked, this, &FormECF::BtAjudaClick);

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setObjectName("HelpKey");
  connect(f1, &QShortcut::activated, this, &FormECF::HelpOfSelection);
  auto* shiftF1 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
  shiftF1->setObjectName("HelpIndexKey");
  connect(shiftF1, &QShortcut::activated, this, &FormECF::HelpIndexAtMouse);
}

void FormECF::BtAjudaClick() {
  const QToolButton* button = palette_->BtAjuda();
  ajudaTotal_->popup(button->parentWidget()->mapToGlobal(button->pos() + QPoint(30, -10)));
}

void FormECF::HelpOfSelection() { Ajuda()->ShowHelp(); }

void FormECF::HelpIndexAtMouse() { ajudaTotal_->popup(QCursor::pos()); }

}  // namespace bench
