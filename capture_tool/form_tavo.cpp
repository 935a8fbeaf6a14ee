#include "capture_tool/form_tavo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "capture_tool/capture_messages.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/capture_log.h"
#include "platform/vcl/cp1252_string.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/system_text.h"
#include "platform/serial/serial_line.h"
#include "protocol/text_cp1252.h"

namespace {

constexpr int kClientWidth = 382;
constexpr int kClientHeight = 258;
constexpr int kLogStripHeight = 1;  // the log's height until a capture starts

const QColor kNavy(0, 0, 128);
const QColor kPurple(128, 0, 128);
const QColor kMaroon(128, 0, 0);

const char kReductionMask[] = "9999;0; ";
const char kDateMask[] = "99/99/99;0; ";
const char kTimeOutMask[] = "!99;1;_";

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
QString FromCp1252(const std::string& text) { return vcl::QStringFromCp1252(text); }
std::string ToCp1252(const QString& text) { return ecf::Cp1252FromUtf8(text.toStdString()); }

void SetTextColour(QWidget* widget, const QColor& colour, bool bold) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, colour);
  pal.setColor(QPalette::ButtonText, colour);
  pal.setColor(QPalette::Text, colour);
  widget->setPalette(pal);
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

// The glyphs of the two picture buttons: a green tick and a red cross.
QIcon ButtonPicture(bool ok) {
  QPixmap pixmap(18, 18);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(ok ? QColor(0, 128, 0) : QColor(192, 0, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  if (ok) {
    QPainterPath tick;
    tick.moveTo(3, 9);
    tick.lineTo(7, 14);
    tick.lineTo(15, 4);
    p.drawPath(tick);
  } else {
    p.drawLine(4, 4, 14, 14);
    p.drawLine(14, 4, 4, 14);
  }
  return QIcon(pixmap);
}

QLabel* NavyLabel(const QString& text, const char* name, QWidget* parent, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  SetTextColour(label, kNavy, true);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

TFormTavo::TFormTavo(ecf::PrinterLinkBinding& link, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormTavo"));
  setWindowTitle(QStringLiteral("TAVO - 2001"));
  // A small tool window with the system menu and the minimise button. The
  // offscreen platform has no window manager to raise a tool window and
  // says so on standard error: there it is a plain window.
  const Qt::WindowFlags kind = QGuiApplication::platformName() == QLatin1String("offscreen") ? Qt::Window : Qt::Tool;
  setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();

  tavo::CaptureHooks hooks;
  hooks.processEvents = [this] {
    pace_.Between();
    RestartWait();  // the next request goes out
  };
  hooks.stopRequested = [this] { return stopCheck_ && stopCheck_(); };
  hooks.stopSignalName = [this] { return stopName_ ? stopName_() : ""; };
  hooks.lineAdded = [this](const std::string& line) { AddLogLine(line); };
  hooks.showMessage = [this](const std::string& text, const std::string& detail) {
    vcl::MessageRequest request;
    request.text = FromUtf8(text);
    request.detail = FromUtf8(vcl::WithoutEnglishSystemText(detail));
    vcl::ShowMessage(this, request);
  };
  engine_ = std::make_unique<tavo::CaptureEngine>(link, std::move(hooks));

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TFormTavo::~TFormTavo() = default;

void TFormTavo::BuildControls() {
  panel1_ = new vcl::BevelPanel(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->SetBevels(vcl::Bevel::None, vcl::Bevel::Raised);
  panel1_->setGeometry(0, 0, kClientWidth, kClientHeight - kLogStripHeight);

  label1_ = NavyLabel(QStringLiteral("Selecione a Porta Serial:"), "Label1", panel1_, 16, 12);

  panel2_ = new vcl::BevelPanel(panel1_);
  panel2_->setObjectName(QStringLiteral("Panel2"));
  panel2_->SetBevels(vcl::Bevel::None, vcl::Bevel::Lowered);
  panel2_->setGeometry(16, 32, 350, 36);
  SetTextColour(panel2_, kPurple, true);
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(QStringLiteral("Com%1").arg(i + 1), panel2_);
    radio->setObjectName(QStringLiteral("Com%1").arg(i + 1));
    radio->setProperty("Tag", i + 1);  // the port number it stands for
    radio->setGeometry(18 + i * 84, 6, 76, 24);
    connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) Com1Click();
    });
    com_[i] = radio;
  }
  com_[0]->setChecked(true);

  label2_ = NavyLabel(QStringLiteral("Tipo de Leitura:"), "Label2", panel1_, 16, 78);

  panel3_ = new vcl::BevelPanel(panel1_);
  panel3_->setObjectName(QStringLiteral("Panel3"));
  panel3_->SetBevels(vcl::Bevel::None, vcl::Bevel::Lowered);
  panel3_->setGeometry(16, 98, 350, 36);
  reducao_ = new QRadioButton(QStringLiteral("Por Redução"), panel3_);
  reducao_->setObjectName(QStringLiteral("Reducao"));
  reducao_->setGeometry(18, 6, 150, 24);
  reducao_->setChecked(true);
  data_ = new QRadioButton(QStringLiteral("Por Data"), panel3_);
  data_->setObjectName(QStringLiteral("Data"));
  data_->setGeometry(186, 6, 150, 24);
  connect(reducao_, &QRadioButton::clicked, this, [this] { ReducaoClick(); });
  connect(data_, &QRadioButton::clicked, this, [this] { DataClick(); });

  // The labels say "Redução" whatever the type.
  inicial_ = NavyLabel(QStringLiteral("Redução Inicial"), "Inicial", panel1_, 16, 144);
  final_ = NavyLabel(QStringLiteral("Redução Final"), "Final", panel1_, 146, 144);

  auto makeRangeEdit = [this](const char* name, int x) {
    auto* edit = new vcl::MaskedEdit(QString::fromLatin1(kReductionMask), panel1_);
    edit->setObjectName(QString::fromLatin1(name));
    SetTextColour(edit, kMaroon, true);
    edit->setGeometry(x, 164, 112, 26);
    edit->installEventFilter(this);  // its exit handler
    return edit;
  };
  edInicial_ = makeRangeEdit("EdInicial", 16);
  edFinal_ = makeRangeEdit("EdFinal", 146);

  label3_ = NavyLabel(QStringLiteral("Time Out:"), "Label3", panel1_, 276, 144);
  meTimeOut_ = new vcl::MaskedEdit(QString::fromLatin1(kTimeOutMask), panel1_);
  meTimeOut_->setObjectName(QStringLiteral("meTimeOut"));
  meTimeOut_->setGeometry(276, 164, 40, 26);
  meTimeOut_->SetText(QStringLiteral("05"));
  label3_->hide();
  meTimeOut_->hide();

  btOk_ = new QPushButton(ButtonPicture(true), QStringLiteral("OK"), panel1_);
  btOk_->setObjectName(QStringLiteral("BtOk"));
  btOk_->setGeometry(76, 208, 104, 34);
  btOk_->setDefault(true);  // Enter presses it
  connect(btOk_, &QPushButton::clicked, this, [this] { BtOkClick(); });
  btCancela_ = new QPushButton(ButtonPicture(false), QStringLiteral("Cancela"), panel1_);
  btCancela_->setObjectName(QStringLiteral("BtCancela"));
  btCancela_->setGeometry(202, 208, 104, 34);
  btCancela_->setAutoDefault(false);
  connect(btCancela_, &QPushButton::clicked, this, [this] { BtCancelaClick(); });

  memoTavo_ = new QPlainTextEdit(this);
  memoTavo_->setObjectName(QStringLiteral("MemoTavo"));
  memoTavo_->setReadOnly(true);
  memoTavo_->setFrameShape(QFrame::NoFrame);
  // No scroll bars: a reading line of 47 characters of Courier New fits the
  // window's width as it is; the log follows its last line, and the wheel
  // and the keys still scroll it. A longer line (the closing line with the
  // file's whole path, a port's reason) wraps, so it reads whole.
  memoTavo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memoTavo_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memoTavo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memoTavo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memoTavo_->document()->setDocumentMargin(2);
  QPalette pal = memoTavo_->palette();
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Text, Qt::white);
  memoTavo_->setPalette(pal);
  QFont courier(QStringLiteral("Courier New"), 10);
  courier.setStyleHint(QFont::TypeWriter);  // a fixed-pitch stand-in where Courier New is missing
  memoTavo_->setFont(vcl::LogFont(courier));
  memoTavo_->installEventFilter(this);  // its key handler
  log_ = new vcl::CaptureLog(memoTavo_, /*leadingEmptyLine=*/true);
  PutLogAtBottomEdge();  // it holds its one empty line from the start

  setTabOrder(com_[0], reducao_);
  setTabOrder(reducao_, edInicial_);
  setTabOrder(edInicial_, edFinal_);
  setTabOrder(edFinal_, btOk_);
  setTabOrder(btOk_, btCancela_);
}

void TFormTavo::PutLogAtBottomEdge() {
  memoTavo_->setGeometry(0, kClientHeight - kLogStripHeight, kClientWidth, kLogStripHeight);
}

void TFormTavo::SetTimeoutSeconds(int seconds) { meTimeOut_->SetText(QString::asprintf("%02d", seconds)); }

tavo::ReadingType TFormTavo::CurrentReadingType() const {
  return data_->isChecked() ? tavo::ReadingType::ByDates : tavo::ReadingType::ByReductions;
}

void TFormTavo::FormActivate() {
  // Until a capture starts the log is a strip at the bottom edge; once it has
  // the whole window it keeps it.
  if (!captureStarted_) PutLogAtBottomEdge();
}

void TFormTavo::Com1Click() {
  for (QRadioButton* radio : com_)
    if (radio->isChecked()) portText_ = radio->property("Tag").toInt();
}

void TFormTavo::ReducaoClick() {
  edInicial_->SetEditMask(QString::fromLatin1(kReductionMask));
  edFinal_->SetEditMask(QString::fromLatin1(kReductionMask));
}

void TFormTavo::DataClick() {
  edInicial_->SetEditMask(QString::fromLatin1(kDateMask));
  edFinal_->SetEditMask(QString::fromLatin1(kDateMask));
}

void TFormTavo::EdInicialExit() { startText_ = ToCp1252(edInicial_->Text()); }
void TFormTavo::EdFinalExit() { endText_ = ToCp1252(edFinal_->Text()); }

void TFormTavo::MemoTavoKeyPress(int key) {
  if (key == 27) engine_->RequestInterrupt();
}

void TFormTavo::ShowLogOnly() {
  captureStarted_ = true;
  panel1_->hide();
  memoTavo_->setGeometry(0, 0, kClientWidth, kClientHeight);
  memoTavo_->setFocus();  // so that Esc reaches it
}

void TFormTavo::BtOkClick() {
  if (capturing_) return;
  // Enter presses "OK" without the focus leaving the box it is in: take
  // both range boxes as they stand, and the type from the checked radio.
  EdInicialExit();
  EdFinalExit();
  tavo::CaptureRequest request;
  request.port = portText_;
  request.type = CurrentReadingType();
  request.start = startText_;
  request.end = endText_;
  Capture(request);
}

void TFormTavo::RunCommandLine(int port, const std::string& start, const std::string& end) {
  commandLineRun_ = true;
  portText_ = port;
  startText_ = ecf::Cp1252FromUtf8(start);
  endText_ = ecf::Cp1252FromUtf8(end);
  tavo::CaptureRequest request;
  request.port = portText_;
  request.type = startText_.size() == 6 ? tavo::ReadingType::ByDates : tavo::ReadingType::ByReductions;
  request.start = startText_;
  request.end = endText_;
  Capture(request);
}

bool TFormTavo::RangeRefused(const tavo::CaptureRequest& request) {
  const std::string problem = tavo::RangeProblem(request.type, request.start, request.end);
  if (problem.empty()) return false;
  vcl::ShowMessage(this, FromUtf8(problem));
  const bool startBad = !tavo::RangeProblem(request.type, request.start, request.start).empty();
  (startBad ? edInicial_ : edFinal_)->setFocus(Qt::OtherFocusReason);
  return true;
}

void TFormTavo::Capture(const tavo::CaptureRequest& base) {
  tavo::CaptureRequest request = base;
  request.timeoutSeconds = meTimeOut_->Text().trimmed().toInt();
  request.driveDir = driveDir_;
  // From the window a range to put right keeps the settings in view.
  if (!commandLineRun_ && RangeRefused(request)) return;
  ShowLogOnly();
  repaint();
  capturing_ = true;
  waitSeconds_ = std::max(request.timeoutSeconds, ecf::serial::kMinimumWaitMs / 1000);
  RestartWait();
  ecf::serial::SetWaitPump([this] { WaitSlice(); });
  result_ = engine_->Run(request);
  ecf::serial::SetWaitPump({});
  capturing_ = false;
  log_->ClearPassing();
  log_->Flush();
  exitCode_ = result_.ExitStatus();
  if (result_.end == tavo::Ending::PortNotOpened) {
    // The window stays, showing only its log, until the user closes it: the
    // log says which port failed and why.
    AddLogLine(ecf::Cp1252FromUtf8(ecf::capture::RuleOf(tavo::Ending::PortNotOpened).message));
    // The link's reason names the port; without one, the port at least.
    AddLogLine(ecf::Cp1252FromUtf8(result_.linkError.empty() ? "Com" + std::to_string(request.port)
                                                             : vcl::WithoutEnglishSystemText(result_.linkError)));
    AddLogLine(ecf::Cp1252FromUtf8("Feche a janela (Esc) para sair."));
    log_->Flush();
    return;
  }
  if (result_.end == tavo::Ending::BadRequest) return;
  close();  // which ends the program
}

void TFormTavo::RestartWait() {
  log_->ClearPassing();
  waitClock_.start();
}

void TFormTavo::WaitSlice() {
  // Blanks that do not break inside the parentheses: where the line is too
  // long for the log, "(até 15 s)..." goes whole onto a line of its own.
  if (!log_->PassingShown() && waitClock_.isValid() && waitClock_.elapsed() >= kWaitNoticeMs)
    log_->ShowPassing(QStringLiteral("Aguardando a resposta da impressora (até\u00A0%1\u00A0s)...").arg(waitSeconds_));
  // Esc and the close box are heard here; the engine stops the reading as
  // soon as the wait is over.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TFormTavo::BtCancelaClick() {
  if (!capturing_) close();
}

void TFormTavo::AddLogLine(const std::string& cp1252) { log_->Append(FromCp1252(cp1252)); }

void TFormTavo::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  QDialog::changeEvent(event);
}

void TFormTavo::closeEvent(QCloseEvent* event) {
  if (capturing_) {
    // Closing in mid-reading stops the reading the way Esc does; the window
    // closes once what came has been saved.
    engine_->RequestInterrupt();
    event->ignore();
    return;
  }
  event->accept();
  // The program ends with its window, whatever kind of window it is (a tool
  // window closing does not end the event loop by itself).
  QCoreApplication::exit(exitCode_);
}

void TFormTavo::reject() {
  // Esc outside the log: the cancel button's work, or the Esc of the log
  // while a capture runs.
  if (capturing_)
    engine_->RequestInterrupt();
  else
    close();
}

bool TFormTavo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memoTavo_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      // During a reading Esc interrupts it; after it (a port that could not
      // be opened) it closes the window, as the close box does.
      if (capturing_)
        MemoTavoKeyPress(27);
      else
        close();
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    if (watched == edInicial_) EdInicialExit();
    if (watched == edFinal_) EdFinalExit();
  }
  return QDialog::eventFilter(watched, event);
}
