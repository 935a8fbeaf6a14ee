// Rule 53 of "&Executa": the capture of a long reading (Leitura X, fiscal
// memory by reductions or by dates) into the file DDMMYYYY.KLV, line by
// line, with each line shown in the black log MemoTavo as it arrives.
//
// The loop runs on the GUI thread and lets the window handle its events
// once per line; that is how "&Cancela" reaches it. Every way a capture
// ends after the printer has started the reading (the user's stop, a
// printer error, silence, a file error, the window closing) sends the
// interrupt ESC ".41N}", so the printer is never left in mid-reading; and
// every ending gives the palette back and takes the hourglass away.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <filesystem>

#include "bench/capture_enter_hook.h"
#include "bench/capture_file.h"
#include "bench/capture_rules.h"
#include "bench/form_ecf.h"
#include "bench/parameter_panels.h"
#include "bench/port_area.h"
#include "bench/text_boundary.h"
#include "commands/selection.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/status_bar.h"
#include "protocol/formatters.h"

namespace bench {
namespace {

// Where the log stands within the parameter area while it is shown.
const QRect kCaptureLogRect(5, 15, 400, 119);

const char kMsgDataInvalida[] = "Data Inválida";
const char kMsgErroImpressora[] = "Erro na Impressora";
const char kMsgNoAnswer[] = "A impressora não respondeu.";
const char kAskReplace[] = "O arquivo %1 já existe. Deseja substituí-lo?";
const char kMsgCannotCreate[] = "Não foi possível criar o arquivo %1.";
const char kMsgCannotWrite[] = "Erro ao gravar o arquivo %1.";

// The reason for a file error, with the file's full path.
QString FileDetail(const std::string& name, const std::string& reason) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(name, ec);
  return QString::fromStdString((ec ? name : full.string()) + ": " + reason);
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// One run of rule 53, from its checks to its end. Friend of FormECF: it
// works the main window's controls and shared state as the window's own
// handlers do.
class CaptureSession {
 public:
  explicit CaptureSession(FormECF& form) : f_(form) {}
  void Run();

 private:
  bool DatesAreValid();
  bool DateIsValid(const char* box);
  bool MayReplace();
  void PlaceLog();
  void CaptureReading(int readingType);
  bool Exchange(const std::string& command, ecf::ParsedReply& reply);
  bool WriteLine(const std::string& text);
  void CloseFile();
  void EndWithFileError(const char* message);

  FormECF& f_;
  std::string fileName_;
  CaptureFileWriter file_;
};

// While a capture runs its loop owns the link: "&Executa" and the port
// radios are ignored (the radios are greyed to show it).
class CaptureGuard {
 public:
  explicit CaptureGuard(FormECF& form) : f_(form) {
    f_.capturing_ = true;
    for (int port = 1; port <= 5; ++port)
      if (QRadioButton* radio = f_.portArea_->Com(port)) radio->setEnabled(false);
  }
  ~CaptureGuard() {
    for (int port = 1; port <= 5; ++port)
      if (QRadioButton* radio = f_.portArea_->Com(port)) radio->setEnabled(true);
    f_.capturing_ = false;
  }
  CaptureGuard(const CaptureGuard&) = delete;
  CaptureGuard& operator=(const CaptureGuard&) = delete;

 private:
  FormECF& f_;
};

void FormECF::RunCaptureRule() {
  if (capturing_) return;
  CaptureSession(*this).Run();
  if (closeAfterCapture_) {
    closeAfterCapture_ = false;
    close();
  }
}

bool FormECF::DeferCloseToCapture() {
  if (!capturing_) return false;
  closeAfterCapture_ = true;
  stopRequested_ = true;
  return true;
}

void CaptureSession::Run() {
  const int readingType = CaptureReadingType(f_.record_);
  if (readingType == 3 && !DatesAreValid()) return;
  // The name of the day the capture starts, asked about and used alike.
  fileName_ = CaptureFileName(ecf::AppClock().Now());
  if (readingType != 0 && CaptureFileExists(fileName_) && !MayReplace()) return;

  CaptureGuard guard(f_);
  f_.ecf_->setEnabled(false);
  PlaceLog();
  switch (readingType) {
    case 1: CaptureReading(1); break;
    case 2:
      for (const char* box : {"EdTavoIni", "EdTavoFim"}) {
        f_.record_.SetText(box, ecf::PreencheZeros(f_.record_.Text(box), 4));
        f_.panels_->Refresh(box);
      }
      CaptureReading(2);
      break;
    case 3:
      f_.repaint();
      CaptureReading(3);
      break;
    default: break;
  }
  f_.memoTavo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  f_.SetBusyCursor(false);
  f_.ecf_->setEnabled(true);
  f_.repaint();
}

bool CaptureSession::DatesAreValid() { return DateIsValid("EdTavoIni") && DateIsValid("EdTavoFim"); }

bool CaptureSession::DateIsValid(const char* box) {
  if (IsCaptureDate(f_.record_.Text(box))) return true;
  vcl::ShowMessage(&f_, Ui(kMsgDataInvalida));
  f_.panels_->Focus(box);
  return false;
}

// A capture of the same day would replace the day's file: the user says.
bool CaptureSession::MayReplace() {
  vcl::MessageRequest request;
  request.text = Ui(kAskReplace).arg(QString::fromStdString(fileName_));
  request.icon = vcl::MessageIcon::Question;
  request.buttons = vcl::MessageButtons::YesNo;
  return vcl::ShowMessage(&f_, request) == vcl::MessageAnswer::Yes;
}

void CaptureSession::PlaceLog() {
  if (QWidget* panel = f_.panels_->Panel("PanelTavo")) panel->hide();
  QPlainTextEdit* log = f_.memoTavo_;
  log->clear();
  log->setGeometry(kCaptureLogRect);
  log->show();
  f_.repaint();
}

void CaptureSession::CaptureReading(int readingType) {
  f_.ecf_->setEnabled(false);
  f_.stopRequested_ = false;
  f_.SetBusyCursor(true);
  f_.commandText_ = ecf::BenchCaptureCommand(readingType, f_.record_);
  // A range typed without its mask can outgrow the command buffer: nothing
  // is sent, so there is no reading to interrupt.
  if (!ecf::FitsCommandBuffer(f_.commandText_)) {
    f_.SetBusyCursor(false);
    vcl::ShowMessage(&f_, FromCp1252(ecf::kCommandTooLongMessage));
    f_.ecf_->setEnabled(true);
    return;
  }

  ecf::ParsedReply reply;
  if (!Exchange(f_.commandText_, reply)) return;  // no file is made
  if (!file_.Create(fileName_)) {
    EndWithFileError(kMsgCannotCreate);
    return;
  }
  if (!WriteLine(reply.text)) return;
  f_.repaint();

  for (;;) {
    QCoreApplication::processEvents();  // "&Cancela" and the rest of the window
    if (f_.stopRequested_) {
      f_.exchange_.Interrupt();
      break;
    }
    if (!Exchange(ecf::NextLineCommand(), reply)) return;
    if (reply.kind == ecf::ReplyClass::EndOfReading) break;
    if (!WriteLine(reply.text)) return;
  }
  CloseFile();
  f_.ecf_->setEnabled(true);
}

// The parsed exchange; an error reply (its text already in MemoResposta) or
// no reply at all ends the capture here.
bool CaptureSession::Exchange(const std::string& command, ecf::ParsedReply& reply) {
  reply = {};
  if (f_.ExchangeCommand(command, &reply)) return true;
  CloseFile();
  f_.exchange_.Interrupt();
  f_.SetBusyCursor(false);
  vcl::MessageRequest request;
  request.text = Ui(kMsgErroImpressora);
  if (reply.kind == ecf::ReplyClass::Error) {
    request.detail = FromCp1252(WithoutLeadingBlanks(reply.text));
  } else {
    request.detail = Ui(kMsgNoAnswer);
    const std::string why = f_.link_.LastError();
    if (!why.empty()) request.detail += QLatin1Char(' ') + QString::fromStdString(why);
  }
  vcl::ShowMessage(&f_, request);
  f_.ecf_->setEnabled(true);
  return false;
}

bool CaptureSession::WriteLine(const std::string& text) {
  if (!file_.WriteLine(text)) {
    EndWithFileError(kMsgCannotWrite);
    return false;
  }
  f_.memoTavo_->appendPlainText(FromCp1252(text));
  return true;
}

// A file that does not close may not hold what was written: the user is told.
void CaptureSession::CloseFile() {
  if (!file_.IsOpen() || file_.Close()) return;
  f_.barra_->SetPanelText(2, QString());
  vcl::MessageRequest request;
  request.text = Ui(kMsgCannotWrite).arg(QString::fromStdString(fileName_));
  request.detail = FileDetail(fileName_, file_.Error());
  request.icon = vcl::MessageIcon::Error;
  vcl::ShowMessage(&f_, request);
}

void CaptureSession::EndWithFileError(const char* message) {
  const std::string reason = file_.Error();
  file_.Close();
  f_.exchange_.Interrupt();
  f_.SetBusyCursor(false);
  vcl::MessageRequest request;
  request.text = Ui(message).arg(QString::fromStdString(fileName_));
  request.detail = FileDetail(fileName_, reason);
  request.icon = vcl::MessageIcon::Error;
  vcl::ShowMessage(&f_, request);
  f_.ecf_->setEnabled(true);
}

// ---- the range boxes take the mask of the chosen reading when entered --------

namespace {

void TakeRangeMask(ParameterPanels& panels, const ecf::PanelRecord& record, const char* box) {
  const std::optional<std::string> mask = CaptureRangeMask(CaptureReadingType(record));
  if (!mask) return;
  if (auto* edit = qobject_cast<vcl::MaskedEdit*>(panels.Control(box)))
    edit->SetEditMask(QString::fromStdString(*mask));
}

}  // namespace

void FormECF::EdTavoIniEnter() { TakeRangeMask(*panels_, record_, "EdTavoIni"); }
void FormECF::EdTavoFimEnter() { TakeRangeMask(*panels_, record_, "EdTavoFim"); }

void FormECF::InstallCaptureHooks() {
  if (QWidget* box = panels_->Control("EdTavoIni")) new EnterHook(box, [this] { EdTavoIniEnter(); });
  if (QWidget* box = panels_->Control("EdTavoFim")) new EnterHook(box, [this] { EdTavoFimEnter(); });
}

}  // namespace bench
