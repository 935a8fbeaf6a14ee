// The bench and its session window ("Diário da sessão"): every exchange and
// capture, as it ends, goes into the journal and becomes a row there; the
// window opens from the status bar's "Diário" button and by Ctrl+D, and
// sends a row's bytes again through the port the bench has open.
#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>

#include "bench/form_ecf.h"
#include "bench/journal.h"
#include "bench/look.h"
#include "bench/session_model.h"
#include "bench/session_window.h"
#include "bench/text_boundary.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/status_bar.h"
#include "script/session_view.h"

namespace bench {
namespace {

constexpr int kDiarioWidth = 52;  // the status bar's button, at its right end
constexpr int kNarrowest = 640;   // the session window made no narrower to stand beside the bench
constexpr int kGap = 8;

// The window beside the bench, on the side with more room, as wide as that
// room allows; where neither side has room, at the screen's right edge.
void PlaceBeside(QWidget& window, const QRect& bench) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  // The frame the window manager adds (known once the window has been shown).
  const int frameX = window.geometry().x() - window.frameGeometry().x();
  const int frameY = window.geometry().y() - window.frameGeometry().y();
  const int frameW = window.frameGeometry().width() - window.width();
  const int frameH = window.frameGeometry().height() - window.height();
  const int right = free.right() - bench.right() - kGap, left = bench.left() - free.left() - kGap;
  const int room = std::max(right, left) - frameW;
  const int height = std::min(window.height(), free.height() - frameH);
  int width = window.width(), x = 0;
  if (room >= kNarrowest) {
    width = std::min(width, room);
    x = right >= left ? bench.right() + 1 + kGap : bench.left() - kGap - width - frameW;
  } else {
    x = free.right() + 1 - width - frameW;
  }
  const int y = std::clamp(bench.top(), free.top(), std::max(free.top(), free.bottom() + 1 - height - frameH));
  window.setGeometry(x + frameX, y + frameY, width, height);
}

}  // namespace

void FormECF::InstallSession() {
  barra_->SetTrailingRoom(kDiarioWidth);
  btDiario_ = new QToolButton(barra_);
  btDiario_->setObjectName(QStringLiteral("BtDiario"));
  btDiario_->setText(Ui("Diário"));
  btDiario_->setToolTip(Ui("Diário da sessão (Ctrl+D)"));
  btDiario_->setAutoRaise(true);
  // Reached by Ctrl+D: the main window's tab order stays as it was.
  btDiario_->setFocusPolicy(Qt::NoFocus);
  btDiario_->setGeometry(barra_->width() - kDiarioWidth, 2, kDiarioWidth, barra_->height() - 2);
  SetAccessibleText(btDiario_, Ui("Diário"), Ui("Abre o diário da sessão: cada troca com a impressora"));
  connect(btDiario_, &QToolButton::clicked, this, &FormECF::BtDiarioClick);

  auto* ctrlD = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
  ctrlD->setObjectName(QStringLiteral("AtalhoDiario"));
  connect(ctrlD, &QShortcut::activated, this, &FormECF::BtDiarioClick);
}

SessionWindow* FormECF::Diario() {
  if (!diario_) {
    diario_ = new SessionWindow(this);
    connect(diario_, &SessionWindow::SendAgainRequested, this, &FormECF::SendAgain);
    for (ecf::script::JournalRow& row : rowsBeforeDiario_) diario_->Add(std::move(row));
    rowsBeforeDiario_.clear();
  }
  return diario_;
}

void FormECF::AddSessionRow(ecf::script::JournalRow row) {
  if (diario_) {
    diario_->Add(std::move(row));
    return;
  }
  // Past the window's bound its oldest rows would go first: so here.
  if (rowsBeforeDiario_.size() >= kMaxSessionRows) rowsBeforeDiario_.pop_front();
  rowsBeforeDiario_.push_back(std::move(row));
}

void FormECF::BtDiarioClick() {
  SessionWindow* diario = Diario();
  if (!diario->isVisible()) PlaceBeside(*diario, frameGeometry());
  diario->show();
  diario->raise();
  diario->activateWindow();
}

void FormECF::Record(const ecf::script::JournalExchange& entry) {
  if (journal_)
    if (const QString trouble = journal_->Write(entry); !trouble.isEmpty()) barra_->SetPanelText(2, trouble);
  AddSessionRow(ecf::script::RowOf(entry));
}

void FormECF::Record(const ecf::script::JournalCapture& entry) {
  if (journal_)
    if (const QString trouble = journal_->Write(entry); !trouble.isEmpty()) barra_->SetPanelText(2, trouble);
  AddSessionRow(ecf::script::RowOf(entry));
}

void FormECF::SendAgain(const std::string& command) {
  // Never inside another exchange or a reading: the link is theirs.
  if (sending_ || CaptureRunning()) {
    QApplication::beep();
    return;
  }
  if (RefuseWithoutPort()) return;
  resposta_->setEnabled(true);
  memoResposta_->clear();
  commandText_ = command;
  commandContinuation_.clear();
  Send();
}

}  // namespace bench
