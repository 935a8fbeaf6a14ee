#include "bench/form_ajuda.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "bench/artwork.h"
#include "bench/help_files.h"
#include "bench/help_index_menu.h"
#include "bench/look.h"
#include "bench/text_boundary.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/message_box.h"

namespace bench {
namespace {

QFont Family(const char* family, QFont::StyleHint hint, int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(family));
  font.setStyleHint(hint);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QPlainTextEdit* ReadOnlyMemo(QWidget* parent, const char* name, const QFont& font, const QColor& text) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setFont(font);
  QPalette pal = memo->palette();
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::Base, Qt::white);
  memo->setPalette(pal);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

// The page number as the window takes it: the integer value of the text.
int NumberOf(const std::string& text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || n > 1000) return -1;
    n = n * 10 + (c - '0');
  }
  return text.empty() ? -1 : n;
}

std::string TwoDigits(int number) {
  if (number < 0 || number > 99) return {};
  return std::string{static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

}  // namespace

FormAjuda::FormAjuda(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("FormAjuda");
  setWindowTitle(Ui("AJUDA"));
  setWindowIcon(GlyphIcon(Glyph::Help, 32));
  setFixedSize(kClientWidth, kClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));

  nomeComando_ = new vcl::BevelPanel(this);
  nomeComando_->setObjectName("NomeComando");
  nomeComando_->setGeometry(0, 0, kClientWidth, kBandHeight);
  nomeComando_->SetBevels(vcl::Bevel::Raised, vcl::Bevel::Raised);
  nomeComando_->SetBorderSingle(true);
  nomeComando_->setFont(Family("Times New Roman", QFont::Serif, 16, true));
  nomeComando_->SetCaptionColor(kMaroon);

  memo1_ = ReadOnlyMemo(this, "Memo1", Family("Courier New", QFont::TypeWriter, TextPixels(textSize_)), Qt::black);
  memo1_->setGeometry(0, kBandHeight, kClientWidth, kClientHeight - 2 * kBandHeight);
  // The pages are laid out in 72 columns: at the larger sizes they scroll
  // sideways rather than wrap into ragged lines.
  memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SetAccessibleText(memo1_, Ui("Texto da ajuda"));

  memoObs_ = ReadOnlyMemo(this, "MemoOBS", Family("Times New Roman", QFont::Serif, 15), kBlue);
  memoObs_->setGeometry(0, kClientHeight - kBandHeight, kClientWidth, kBandHeight);
  SetAccessibleText(memoObs_, Ui("Ver também"), Ui("Os comandos relacionados a esta página"));
  SetAccessibleText(nomeComando_, Ui("Título da ajuda"));

  const std::string programDir =
      QCoreApplication::instance() ? QCoreApplication::applicationDirPath().toStdString() : std::string();
  folders_ = bench::HelpFolders(programDir);

  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    lastFocus_ = QGuiApplication::focusWindow();
    connect(app, &QGuiApplication::focusWindowChanged, this, &FormAjuda::OnFocusWindowChanged);
  }
}

void FormAjuda::SetCommandSource(std::function<std::string()> source) { commandSource_ = std::move(source); }

int FormAjuda::TextPixels(ecf::HelpTextSize size) {
  // Points on a 96-dpi screen, as pixels so that the page looks the same
  // whatever the screen's resolution. 8 points are 10.67 pixels: 10 keeps
  // the pages' 72 columns within the memo unwrapped, 11 would not.
  switch (size) {
    case ecf::HelpTextSize::Medio: return 13;   // 10 points
    case ecf::HelpTextSize::Grande: return 16;  // 12 points
    case ecf::HelpTextSize::Pequeno: break;
  }
  return 10;  // 8 points
}

void FormAjuda::ShowHelp() {
  askedPage_.reset();
  BringToFront();
}

void FormAjuda::ShowPage(const std::string& number) {
  askedPage_ = number;
  askedWith_ = commandSource_ ? commandSource_() : std::string("00");
  BringToFront();
}

void FormAjuda::BringToFront() {
  if (isVisible() && windowHandle() && QGuiApplication::focusWindow() == windowHandle()) {
    FormActivate();  // already the active window: no activation will come
    return;
  }
  showPending_ = true;
  show();
  raise();
  activateWindow();
}

void FormAjuda::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();  // as the close box: the window is hidden
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormAjuda::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

// An activation is the focus coming to this window from another window of
// the program (the main window, one of its menus), or the one a show asked
// for. Coming back from a message box of its own, or from another program,
// builds nothing: the page would be built again for every box it shows.
void FormAjuda::OnFocusWindowChanged(QWindow* now) {
  QWindow* before = lastFocus_;
  lastFocus_ = now;
  if (!now || now != windowHandle() || before == now) return;
  const bool fromProgram = before && before->modality() == Qt::NonModal;
  if (showPending_ || fromProgram) FormActivate();
}

std::string FormAjuda::PageToBuild() {
  const std::string selected = commandSource_ ? commandSource_() : std::string("00");
  if (askedPage_ && selected == askedWith_) return *askedPage_;
  askedPage_.reset();
  return selected;
}

void FormAjuda::FormActivate() {
  showPending_ = false;
  pageNumber_ = PageToBuild();
  ++pagesBuilt_;
  for (QWidget* w :
       {static_cast<QWidget*>(nomeComando_), static_cast<QWidget*>(memo1_), static_cast<QWidget*>(memoObs_)})
    w->setCursor(Qt::WaitCursor);
  const int number = NumberOf(pageNumber_);
  // A number without a title keeps the title of the page seen before.
  if (const ecf::CatalogueEntry* entry = ecf::Lookup(number); entry && entry->helpTitle)
    nomeComando_->SetCaption(FromCp1252(*entry->helpTitle));
  else if (number == 0 && askedPage_)
    nomeComando_->SetCaption(Ui(kGuideCaption));  // the guide asked for from the index
  repaint();
  LoadHelpPage(number);
  for (QWidget* w :
       {static_cast<QWidget*>(nomeComando_), static_cast<QWidget*>(memo1_), static_cast<QWidget*>(memoObs_)})
    w->setCursor(Qt::ArrowCursor);
  memo1_->setFocus(Qt::OtherFocusReason);
}

void FormAjuda::LoadHelpPage(int number) {
  QFont font = memo1_->font();
  font.setPixelSize(TextPixels(textSize_));
  memo1_->setFont(font);

  memoObs_->clear();
  repaint();
  const ecf::CatalogueEntry* entry = ecf::Lookup(number);
  if (entry && entry->crossReference) memoObs_->setPlainText(FromCp1252(*entry->crossReference));

  const HelpFile file = ReadHelpFile(HelpFileName(TwoDigits(number)), folders_);
  if (file.found) {
    memo1_->setPlainText(FromCp1252(file.text));
  } else {
    // The text shown before stays under the new title.
    vcl::MessageRequest request;
    request.text = Ui("Arquivo de ajuda não encontrado !");
    request.caption = Ui("Error");
    request.icon = vcl::MessageIcon::Error;
    request.detail = QString::fromStdString(file.error);
    vcl::ShowMessage(this, request);
  }
  memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

}  // namespace bench
