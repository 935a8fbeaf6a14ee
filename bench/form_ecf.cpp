#include "bench/form_ecf.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <set>

#include "bench/bench_capture.h"
#include "bench/command_memo.h"
#include "bench/form_ajuda.h"
#include "bench/form_sobre.h"
#include "bench/journal.h"
#include "bench/look.h"
#include "bench/palette.h"
#include "bench/parameter_panels.h"
#include "bench/port_area.h"
#include "bench/text_boundary.h"
#include "commands/catalogue.h"
#include "commands/clock.h"
#include "commands/messages.h"
#include "commands/selection.h"
#include "commands/wire_safety.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/activation.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/capture_log.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/status_bar.h"
#include "platform/vcl/system_text.h"
#include "protocol/line_text.h"

namespace bench {
namespace {

// Heights of the regions, top to bottom; the parameter area takes the rest.
constexpr int kPortaHeight = 34;
constexpr int kPaletteHeight = 145;
constexpr int kRespostaHeight = 82;
constexpr int kBarraHeight = 23;
constexpr int kParametrosHeight =
    FormECF::kClientHeight - kPortaHeight - kPaletteHeight - kRespostaHeight - kBarraHeight;

// Within the parameter area: the panels on the left, the two buttons on the right.
const QRect kPanelRect(6, 17, 536, kParametrosHeight - 20);
const QRect kBtEnviaRect(548, 22, 72, 25);
const QRect kBtCancelaRect(548, 54, 72, 25);
const QRect kMemoTavoRect(5, 15, 400, 119);

const char kCaption[] = "Provex - Aplicativo de teste do ECF Kalvo";
const char kVersionTag[] = "[VERSÃO 1.1]";
constexpr int kCaptionBlanks = 36;

int CommandNumber(const std::string& text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return text.empty() ? -1 : n;
}

std::string TwoDigits(int number) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", number);
  return buf;
}

// The time-out box as a whole number of seconds; false when it holds none.
bool WholeSeconds(const QString& text, std::uint16_t& seconds) {
  const QString digits = text.trimmed();
  if (digits.isEmpty()) return false;
  for (QChar c : digits)
    if (!c.isDigit()) return false;
  bool ok = false;
  const uint value = digits.toUInt(&ok);
  if (!ok || value > 0xFFFF) return false;
  seconds = static_cast<std::uint16_t>(value);
  return true;
}

QPlainTextEdit* BlackMemo(QWidget* parent, const char* name, const QColor& text) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setFont(MemoFont());
  QPalette pal = memo->palette();
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::Disabled, QPalette::Base, Qt::black);
  pal.setColor(QPalette::Disabled, QPalette::Text, text.darker(150));
  memo->setPalette(pal);
  memo->setFrameShape(QFrame::StyledPanel);
  memo->document()->setDocumentMargin(2);  // two lines of the command fit the memo
  return memo;
}

QLabel* MaroonLabel(QWidget* parent, const char* name, const char* text, const QRect& at) {
  auto* label = new QLabel(Ui(text), parent);
  label->setObjectName(name);
  label->setFont(FormFontBold());
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, kMaroon);
  label->setPalette(pal);
  label->setGeometry(at);
  return label;
}

}  // namespace

FormECF::FormECF(ecf::SerialLinkBinding& link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      link_(link),
      record_(ecf::StartRecord()),
      exchange_(link) {
  setObjectName("FormECF");
  setWindowTitle(Ui(kCaption) + QString(kCaptionBlanks, QLatin1Char(' ')) + Ui(kVersionTag));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(FormFont());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kButtonFace);
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));

  BuildRegions();
  BuildResponseArea();

  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &FormECF::Timer1Timer);
  timer1_->start();

  InstallCaptureHooks();
  InstallHelp();
  InstallSession();

  vcl::SetMainForm(this, [this] { FormActivate(); });
}

FormECF::~FormECF() { vcl::ClearMainForm(this); }

FormAjuda* FormECF::Ajuda() {
  if (!formAjuda_) {
    formAjuda_ = new FormAjuda(this);
    formAjuda_->SetCommandSource([this] { return currentCommand_; });
  }
  return formAjuda_;
}

FormSobre* FormECF::Sobre() {
  if (!formSobre_) formSobre_ = new FormSobre(this);
  return formSobre_;
}

void FormECF::BuildRegions() {
  portArea_ = new PortArea(this);
  connect(portArea_, &PortArea::PortChecked, this, &FormECF::ComClick);
  // Its radio clicked again, the port is opened anew with the time-out shown
  // (also a port whose device went away and came back).
  connect(portArea_, &PortArea::CheckedPortClicked, this, &FormECF::ComClick);
  connect(portArea_, &PortArea::DsrDtsChecked, this, &FormECF::RadioButton2Click);
  connect(portArea_, &PortArea::XonXoffChecked, this, &FormECF::RadioButton1Click);

  ecf_ = new vcl::BevelPanel(this);
  ecf_->setObjectName("ECF");
  ecf_->setGeometry(0, kPortaHeight, kClientWidth, kPaletteHeight);
  ecf_->SetBevels(vcl::Bevel::Lowered, vcl::Bevel::Lowered);
  palette_ = new Palette(ecf_);
  connect(palette_, &Palette::Clicked, this, &FormECF::PaletteClick);
  // A release that selects nothing (a right click, a press released
  // elsewhere) changes nothing; CurrentCommand follows the selection.
  for (const auto& [number, button] : palette_->Buttons())
    if (ecf::HasTrait(number, ecf::kKeepsOwnCursor)) button->setCursor(Qt::ArrowCursor);
  for (QToolButton* b : {palette_->BtAjuda(), palette_->BtKalvo(), palette_->BtSair()}) b->setCursor(Qt::ArrowCursor);
  connect(palette_->BtKalvo(), &QToolButton::clicked, this, &FormECF::BtKalvoClick);
  connect(palette_->BtSair(), &QToolButton::clicked, this, &FormECF::BtSairClick);

  menuAjuda_ = new QMenu(this);
  menuAjuda_->setObjectName("MenuAjuda");
  QAction* ajuda = menuAjuda_->addAction(Ui("Ajuda"));
  ajuda->setObjectName("AJUDA");
  connect(ajuda, &QAction::triggered, this, &FormECF::AJUDAClick);
  palette_->Button(53)->SetPopupMenu(menuAjuda_);

  parametros_ = new vcl::BevelPanel(this);
  parametros_->setObjectName("ECFParametros");
  parametros_->setGeometry(0, kPortaHeight + kPaletteHeight, kClientWidth, kParametrosHeight);
  parametros_->SetBevels(vcl::Bevel::Lowered, vcl::Bevel::Lowered);
  parametros_->SetColor(Qt::white);
  parametros_->SetCaptionColor(Qt::black);
  lParametro_ = new QLabel(Ui("Parâmetros:"), parametros_);
  lParametro_->setObjectName("LParametro");
  lParametro_->setGeometry(8, 3, 120, 14);
  btEnvia_ = new QPushButton(Ui("&Executa"), parametros_);
  btEnvia_->setObjectName("BtEnvia");
  btEnvia_->setGeometry(kBtEnviaRect);
  btEnvia_->setEnabled(false);
  connect(btEnvia_, &QPushButton::clicked, this, &FormECF::BtEnviaClick);
  btCancela_ = new QPushButton(Ui("&Cancela"), parametros_);
  btCancela_->setObjectName("BtCancela");
  btCancela_->setGeometry(kBtCancelaRect);
  btCancela_->setEnabled(false);
  connect(btCancela_, &QPushButton::clicked, this, &FormECF::BtCancelaClick);

  panels_ = new ParameterPanels(parametros_, kPanelRect, record_, this);

  memoTavo_ = new QPlainTextEdit(parametros_);
  memoTavo_->setObjectName("MemoTavo");
  memoTavo_->setReadOnly(true);
  memoTavo_->setGeometry(kMemoTavoRect);
  memoTavo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memoTavo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memoTavo_->hide();
  captureLog_ = new vcl::CaptureLog(memoTavo_);
}

// The capture log's look, given when a capture first shows it: its font
// costs the window's start-up a text layout for a memo still hidden.
void FormECF::StyleCaptureLog() {
  if (captureLogStyled_) return;
  captureLogStyled_ = true;
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::Monospace);
  courier.setPixelSize(12);
  memoTavo_->setFont(vcl::LogFont(courier));
  QPalette tavo = memoTavo_->palette();
  tavo.setColor(QPalette::Base, Qt::black);
  tavo.setColor(QPalette::Text, Qt::white);
  memoTavo_->setPalette(tavo);
}

void FormECF::BuildResponseArea() {
  const int top = kPortaHeight + kPaletteHeight + kParametrosHeight;
  resposta_ = new vcl::BevelPanel(this);
  resposta_->setObjectName("ECFResposta");
  resposta_->setGeometry(0, top, kClientWidth, kRespostaHeight);
  resposta_->SetBevels(vcl::Bevel::Lowered, vcl::Bevel::Lowered);
  resposta_->setCursor(Qt::ArrowCursor);
  resposta_->setEnabled(false);
  MaroonLabel(resposta_, "Label1", "Formato", QRect(8, 6, 60, 14));
  MaroonLabel(resposta_, "Label2", "Enviado:", QRect(8, 20, 60, 14));
  MaroonLabel(resposta_, "Label3", "Resposta:", QRect(8, 50, 62, 14));
  // MemoComando shows two whole lines (a command and its continuation),
  // MemoResposta the one reply under it.
  memoComando_ = BlackMemo(resposta_, "MemoComando", kLime);
  const int lines = 2 * QFontMetrics(memoComando_->font()).lineSpacing() + 4 + 2 * memoComando_->frameWidth();
  memoComando_->setGeometry(70, 3, kClientWidth - 76, lines + 1);
  memoResposta_ = BlackMemo(resposta_, "MemoResposta", kYellow);
  const int below = memoComando_->geometry().bottom() + 2;
  memoResposta_->setGeometry(70, below, kClientWidth - 76, kRespostaHeight - 3 - below);
  memoResposta_->setLineWrapMode(QPlainTextEdit::NoWrap);

  barra_ = new vcl::StatusBar(this);
  barra_->setObjectName("ECFBarra");
  barra_->setGeometry(0, kClientHeight - kBarraHeight, kClientWidth, kBarraHeight);
  barra_->SetPanelWidths({100, 100, 50});
  barra_->SetPanelText(0, Ui("Data: "));
  barra_->SetPanelText(1, Ui("Hora:"));
  NameControls();
}

// ---- activation, clock, leaving ---------------------------------------------

void FormECF::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormActivate();     // the window's first activation, at start
  ShowJournalNote();  // where the exchanges go, for a few seconds
}

void FormECF::FormActivate() {
  portArea_->Tempo()->SetText(QStringLiteral("05"));
  // CurrentCommand stays: it names the command the window shows selected.
  ShowStatusClock();
  ecf::ApplyActivationPresets(record_, ecf::AppClock());
  panels_->Refresh();
  portArea_->Porta()->setFocus(Qt::OtherFocusReason);
  exchange_.SetHandshake(portArea_->DsrDts()->isChecked() ? ecf::HandshakeMode::DsrDts : ecf::HandshakeMode::XonXoff);
}

void FormECF::ShowStatusClock() {
  const ecf::DateTime now = ecf::AppClock().Now();
  barra_->SetPanelText(0, Ui("Data: ") + QString::fromStdString(ecf::ShortDate(now)));
  barra_->SetPanelText(1, Ui("Hora: ") + QString::fromStdString(ecf::TimeText(now)));
}

void FormECF::Timer1Timer() { ShowStatusClock(); }

void FormECF::ShowNote(const QString& text, int forMs) {
  barra_->SetPanelText(2, text);
  if (forMs <= 0) return;
  if (!noteTimer_) {
    noteTimer_ = new QTimer(this);
    noteTimer_->setSingleShot(true);
    connect(noteTimer_, &QTimer::timeout, this, [this] {
      // Gone, unless something else has taken its place meanwhile.
      if (barra_->PanelText(2) == timedNote_) barra_->SetPanelText(2, QString());
    });
  }
  timedNote_ = text;
  noteTimer_->start(forMs);
}

QString FormECF::JournalText() const {
  if (!journal_) return Ui("Diário: nenhum (--no-journal)");
  return Ui("Diário: %1").arg(QString::fromStdString(ecf::TerminalText(journal_->Path().toStdString())));
}

void FormECF::SetJournal(Journal* journal) {
  journal_ = journal;
  if (shownOnce_) ShowJournalNote();
}

void FormECF::ShowJournalNote() {
  if (journal_) ShowNote(JournalText(), kJournalNoteMs);
}

void FormECF::BtSairClick() { close(); }

void FormECF::closeEvent(QCloseEvent* event) {
  if (DeferCloseToCapture()) {
    event->ignore();
    return;
  }
  if (openedPort_) link_.ClosePort(openedPort_);
  openedPort_ = 0;
  event->accept();
}

void FormECF::BtKalvoClick() {
  Sobre()->SetJournalText(JournalText());
  Sobre()->exec();
  vcl::ReturnToMainForm();
}

void FormECF::AJUDAClick() {
  // The capture button's own page, whatever command is selected.
  Ajuda()->ShowPage("53");
}

// ---- port area ----------------------------------------------------------------

QString FormECF::DeviceText(int port) const {
  if (const auto* serial = dynamic_cast<const ecf::serkalvo::SerkalvoLink*>(&link_)) {
    const std::string device = serial->Ports().DeviceOf(port);
    if (!device.empty()) return QStringLiteral(" (%1)").arg(QString::fromStdString(ecf::TerminalText(device)));
  }
  return QString();
}

void FormECF::ComClick(int port) {
  if (CaptureRunning()) return;  // the capture's loop owns the link
  const int before = openedPort_;
  // What stays open when the choice fails: the port open before, its radio
  // checked again, and the status bar says so.
  const QString kept =
      before ? Ui("Com%1 continua aberta%2").arg(before).arg(DeviceText(before)) : Ui("nenhuma porta aberta");

  std::uint16_t seconds = 0;
  if (!WholeSeconds(portArea_->Tempo()->Text(), seconds)) {
    portArea_->CheckPort(before);
    ShowNote(Ui("Timeout inválido; %1").arg(kept));
    vcl::MessageRequest request;
    request.text = Ui("Timeout inválido: digite um número inteiro de segundos (0 a 99).");
    request.icon = vcl::MessageIcon::Warning;
    vcl::ShowMessage(this, request);
    return;
  }
  // The chosen port is opened before the one open is closed, so that a
  // port that cannot be opened leaves the working one as it was. The
  // chosen one is closed first and opened anew, with the time-out shown:
  // also when it is the port open already.
  link_.ClosePort(port);
  if (port == before) openedPort_ = 0;
  if (link_.OpenPort(port, seconds)) {
    if (before && before != port) link_.ClosePort(before);
    openedPort_ = port;
    openedSeconds_ = seconds;
    lastPort_ = port;
    ecf_->setEnabled(true);
    const QString opened = Ui("Com%1 aberta").arg(port);
    if (port == before)
      ShowNote(Ui("Com%1 aberta de novo%2, Timeout %3 s").arg(port).arg(DeviceText(port)).arg(seconds));
    else if (before)
      ShowNote(Ui("%1%2; Com%3 fechada").arg(opened, DeviceText(port)).arg(before));
    else
      ShowNote(opened + DeviceText(port));
    return;
  }
  const std::string error = link_.LastError();
  portArea_->CheckPort(openedPort_);
  ShowNote(Ui("Com%1 não foi aberta; %2").arg(port).arg(openedPort_ ? kept : Ui("nenhuma porta aberta")));
  vcl::MessageRequest request;
  request.text = Ui("Erro na Abertura da Porta!");
  request.detail = QString::fromStdString(vcl::WithoutEnglishSystemText(error));
  vcl::ShowMessage(this, request);
}

void FormECF::RadioButton2Click() { exchange_.SetHandshake(ecf::HandshakeMode::DsrDts); }
void FormECF::RadioButton1Click() { exchange_.SetHandshake(ecf::HandshakeMode::XonXoff); }

// ---- palette and selection ----------------------------------------------------------

void FormECF::ClearSelection() {
  resposta_->setEnabled(false);
  panels_->HideAll();
  parametros_->SetCaption(QString());
  memoTavo_->hide();
  memoTavo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memoTavo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memoComando_->clear();
  btEnvia_->setEnabled(false);
  btCancela_->setEnabled(false);
}

void FormECF::RaisePaletteButtons() { palette_->RaisePaletteButtons(); }

void FormECF::PressPaletteButton(int number) { palette_->PressPaletteButton(number); }

void FormECF::PaletteClick(int number) {
  const ecf::CatalogueEntry* entry = ecf::Lookup(number);
  if (!entry || !entry->OnPalette()) return;
  // The command's own preset (the clock of 35) comes before the shared steps.
  const ecf::SelectionSetup setup = ecf::SelectCommand(number, record_, ecf::AppClock());
  panels_->Refresh();

  QPointer<QWidget> focusBefore = QApplication::focusWidget();
  ClearSelection();
  PressPaletteButton(number);
  barra_->SetPanelText(2, FromCp1252(entry->hint));
  barra_->repaint();
  if (setup.panel.empty())
    parametros_->SetCaption(FromCp1252(ecf::MsgSemParametros()));
  else
    panels_->Show(setup.panel);
  if (number == 53) lParametro_->setText(Ui("Parâmetros:"));
  btEnvia_->setEnabled(true);
  btCancela_->setEnabled(true);
  if (setup.focus == "BtEnvia")
    btEnvia_->setFocus(Qt::OtherFocusReason);
  else if (!setup.focus.empty())
    panels_->Focus(setup.focus);
  else if (focusBefore && !focusBefore->isVisible())
    // The focus stays where it was, unless that was in the panel just
    // hidden: then "&Executa" takes it rather than whatever control
    // happens to follow (a port radio that an arrow key would switch).
    btEnvia_->setFocus(Qt::OtherFocusReason);
  currentCommand_ = TwoDigits(number);
}

// ---- execution ------------------------------------------------------------------

void FormECF::BtEnviaClick() {
  if (CaptureRunning()) return;  // it would run a second capture inside the first
  // Leaving the box being edited runs its normaliser before the command is
  // composed, also when "&Executa" came from its key; a date or time that
  // failed its check keeps the command back until it is put right.
  if (!btEnvia_->hasFocus()) btEnvia_->setFocus(Qt::OtherFocusReason);
  if (panels_->CorrectionPending()) return;
  const int number = CommandNumber(currentCommand_);
  // No text may carry a frame character or a control byte to the printer,
  // nor a reading a date or reduction that is none: the box is named and
  // nothing is sent. The capture's range dates keep their own message,
  // which its rule gives for the same check.
  if (const auto refusal = ecf::CheckBeforeSending(number, record_);
      refusal && !(number == 53 && refusal->fault == ecf::WireFault::NotDate)) {
    vcl::ShowMessage(this, FromCp1252(refusal->message));
    panels_->Focus(refusal->control);
    return;
  }
  if (RefuseWithoutPort()) return;
  resposta_->setEnabled(true);
  memoResposta_->clear();
  memoResposta_->repaint();
  commandContinuation_.clear();
  if (number == 53) {
    RunCaptureRule();
    return;
  }
  if (ecf::HasComposition(number)) {
    const ecf::Composition composed = ecf::Compose(number, record_);
    commandText_ = composed.text;
    commandContinuation_ = composed.continuation;
  }
  Send();
}

// With no port open nothing can go out: the memos show nothing as sent,
// and the status bar says which port to choose.
bool FormECF::RefuseWithoutPort() {
  if (openedPort_) return false;
  memoComando_->clear();
  memoResposta_->clear();
  QApplication::beep();
  ShowNote(lastPort_ ? Ui("Nada foi enviado: nenhuma porta aberta. Escolha Com%1 em Porta.").arg(lastPort_)
                     : Ui("Nada foi enviado: nenhuma porta aberta. Escolha a porta (Com1 a Com5)."));
  return true;
}

void FormECF::Send() {
  sending_ = true;
  btEnvia_->setEnabled(false);
  repaint();
  ShowCommandLines(memoComando_, {commandText_});
  SetBusyCursor(true);
  if (!commandContinuation_.empty()) ShowCommandLines(memoComando_, {commandText_, commandContinuation_});
  QElapsedTimer took;
  took.start();
  BeginPrinterWait();
  const ecf::SendResult result = exchange_.Send(commandText_, commandContinuation_);
  EndPrinterWait();
  sending_ = false;
  // Journalled before any message box, so that nothing waits on the user.
  if (result.sent)
    Record(ExchangeEntry(link_, openedPort_, exchange_.Handshake(), commandText_ + commandContinuation_, result.reply,
                         took.elapsed()));
  if (result.sent) {
    lastReply_ = result.reply;
    memoResposta_->setPlainText(FromCp1252(lastReply_));
  }
  SetBusyCursor(false);
  btEnvia_->setEnabled(true);
  ParkFocus();  // disabled while sending, it had passed the focus on to "&Cancela"
  if (!result.sent) {
    vcl::ShowMessage(this, FromCp1252(result.refusal));
  } else if (result.reply.empty()) {
    ReportLinkTrouble();
  }
}

void FormECF::ReportLinkTrouble() {
  const std::string error = link_.LastError();
  if (error.empty()) return;
  // A printer that stays silent: its empty reply, and the status bar says so.
  if (link_.LastReplyStatus() == ecf::LinkReplyStatus::Silent) {
    const int seconds = std::max(openedSeconds_, ecf::serial::kMinimumWaitMs / 1000);
    barra_->SetPanelText(2, Ui("Sem resposta da impressora em %1 s").arg(seconds));
    return;
  }
  vcl::MessageRequest request;
  // The one wording of a port that failed, shared with the captures' endings.
  request.text = Ui(ecf::capture::RuleOf(ecf::capture::Ending::PortNotOpened).message);
  request.detail = QString::fromStdString(vcl::WithoutEnglishSystemText(error));
  request.icon = vcl::MessageIcon::Warning;
  vcl::ShowMessage(this, request);
}

void FormECF::BtCancelaClick() {
  ClearSelection();
  RaisePaletteButtons();
  ParkFocus();  // not on the port radios, where an arrow key would switch ports
  barra_->SetPanelText(2, QString());
  if (ecf::HasTrait(CommandNumber(currentCommand_), ecf::kInterruptsOnCancel)) {
    exchange_.Interrupt();
    SetBusyCursor(false);
    vcl::ShowMessage(this, Ui("Operação Cancelada"));
  }
  stopRequested_ = true;
  capture_->RequestStop();
}

void FormECF::SetBusyCursor(bool on) {
  std::vector<QWidget*> busy = {this, ecf_, barra_, parametros_};
  for (const auto& [number, button] : palette_->Buttons())
    if (!ecf::HasTrait(number, ecf::kKeepsOwnCursor)) busy.push_back(button);
  for (QWidget* w : busy) {
    if (on)
      w->setCursor(Qt::WaitCursor);
    else
      w->unsetCursor();
  }
  repaint();
}

// ---- waiting on the printer, focus, names ---------------------------------------

void FormECF::BeginPrinterWait() {
  if (!longWait_) {
    longWait_ = new QTimer(this);
    longWait_->setSingleShot(true);
    longWait_->setInterval(300);
    connect(longWait_, &QTimer::timeout, this, &FormECF::ShowLongWait);
  }
  waitShown_ = false;
  longWait_->start();  // fires only if the wait pump runs that long
}

void FormECF::ShowLongWait() {
  waitShown_ = true;
  ecf_->setEnabled(false);
  // "&Cancela" can do nothing until the reply is in: greyed as the palette is.
  cancelaBeforeWait_ = btCancela_->isEnabled();
  btCancela_->setEnabled(false);
  hintBeforeWait_ = barra_->PanelText(2);
  const int seconds = std::max(openedSeconds_, ecf::serial::kMinimumWaitMs / 1000);
  barra_->SetPanelText(2, Ui("Aguardando a resposta da impressora (até %1 s)...").arg(seconds));
}

void FormECF::EndPrinterWait() {
  longWait_->stop();
  if (!waitShown_) return;
  waitShown_ = false;
  ecf_->setEnabled(true);
  btCancela_->setEnabled(cancelaBeforeWait_);
  barra_->SetPanelText(2, hintBeforeWait_);
}

void FormECF::ParkFocus() {
  if (btEnvia_->isEnabled() && btEnvia_->isVisible())
    btEnvia_->setFocus(Qt::OtherFocusReason);
  else
    portArea_->Porta()->setFocus(Qt::OtherFocusReason);
}

bool FormECF::PortIsLive(int port) const { return openedPort_ == port && !link_.DeviceGone(port); }

void FormECF::NameControls() {
  SetAccessibleText(btEnvia_, btEnvia_->text(), Ui("Envia à impressora o comando selecionado na paleta"));
  SetAccessibleText(btCancela_, btCancela_->text(),
                    Ui("Cancela a seleção do comando e interrompe uma leitura em curso"));
  SetAccessibleText(memoComando_, Ui("Enviado"), Ui("O comando como foi enviado à impressora"));
  SetAccessibleText(memoResposta_, Ui("Resposta"), Ui("A resposta da impressora como chegou"));
  SetAccessibleText(memoTavo_, Ui("Captura"), Ui("As linhas da leitura capturada"));
  SetAccessibleText(barra_, Ui("Barra de status"), Ui("Data, hora e a dica do comando selecionado"));
  SetAccessibleText(ecf_, Ui("Comandos"), Ui("Paleta dos comandos da impressora"));
  SetAccessibleText(parametros_, Ui("Parâmetros"), Ui("Os campos do comando selecionado"));
  SetAccessibleText(resposta_, Ui("Comando e resposta"), Ui("O comando enviado e a resposta da impressora"));
}

namespace {

// Drops the user's input and the closing of windows while it lives.
class InputBlocker : public QObject {
 public:
  InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Close: event->ignore(); return true;
      default: return false;
    }
  }
};

}  // namespace

void InstallSerialWaitPump() {
  ecf::serial::SetWaitPump([] {
    if (!QCoreApplication::instance()) return;
    InputBlocker blocker;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  });
}

}  // namespace bench
