// Rule 53 of "&Executa": the capture of a long reading (Leitura X, fiscal
// memory by reductions or by dates) into the file DDMMYYYY.KLV, line by
// line, with each line shown in the black log MemoTavo as it arrives.
//
// The capture itself is the shared one (capture/reading_capture.h): its loop
// runs on the GUI thread and lets the window handle its events once per
// line, which is how "&Cancela" reaches it. Every way it ends after the
// printer has started the reading sends the interrupt ESC ".41N}", keeps the
// lines that came, gives the palette back and takes the hourglass away; the
// status bar then says where the lines are.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <memory>

#include "bench/capture_enter_hook.h"
#include "bench/capture_file.h"
#include "bench/capture_rules.h"
#include "bench/journal.h"
#include "bench/form_ecf.h"
#include "bench/parameter_panels.h"
#include "bench/port_area.h"
#include "bench/text_boundary.h"
#include "capture/line_file.h"
#include "capture/reading_capture.h"
#include "capture/reading_request.h"
#include "commands/selection.h"
#include "platform/process/stop_signals.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/capture_log.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/status_bar.h"
#include "protocol/formatters.h"

namespace bench {
namespace {

// Where the log stands within the parameter area while it is shown.
const QRect kCaptureLogRect(5, 15, 400, 119);

const char kMsgDataInvalida[] = "Data Inválida";
const char kAskReplace[] = "O arquivo %1 já existe. Deseja substituí-lo?";

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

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
  void Tell(const ecf::capture::CaptureOutcome& outcome);
  void WriteJournal(const ecf::capture::CaptureOutcome& outcome, qint64 ms);

  FormECF& f_;
  std::string fileName_;
  std::unique_ptr<ecf::capture::DirectLineFile> file_;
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
  file_ = std::make_unique<ecf::capture::DirectLineFile>(fileName_);
  if (readingType != 0 && !file_->Prepare()) {  // a link or a folder by that name: nothing is sent
    vcl::MessageRequest request;
    request.text = Ui(ecf::capture::RuleOf(ecf::capture::Ending::FileError).message);
    request.detail = FromUtf8(file_->Error());
    request.icon = vcl::MessageIcon::Error;
    vcl::ShowMessage(&f_, request);
    return;
  }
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
  f_.captureLog_->Clear();
  f_.memoTavo_->setGeometry(kCaptureLogRect);
  f_.memoTavo_->show();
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

  QElapsedTimer took;
  took.start();
  ecf::capture::SerialReadingLink link(f_.exchange_);
  ecf::capture::CaptureHooks hooks;
  hooks.betweenLines = [] { QCoreApplication::processEvents(); };  // "&Cancela" and the rest of the window
  hooks.stopRequested = [this] { return f_.stopRequested_ || ecf::process::StopSignalled(); };
  hooks.lineWritten = [this](const std::string& line) { f_.captureLog_->Append(FromCp1252(line)); };
  hooks.errorReply = [this](const std::string& text) { f_.memoResposta_->appendPlainText(FromCp1252(text)); };
  const ecf::capture::CaptureOutcome outcome = ecf::capture::CaptureReading(f_.commandText_, link, *file_, {}, hooks);
  f_.captureLog_->Flush();
  f_.lastCaptureEnding_ = outcome.ending;
  f_.SetBusyCursor(false);
  Tell(outcome);
  WriteJournal(outcome, took.elapsed());
  f_.ecf_->setEnabled(true);
}

// Where the lines are goes to the status bar whatever the ending; an ending
// the user did not ask for also gets its message box. The user's own stop
// ("&Cancela") needs none.
void CaptureSession::Tell(const ecf::capture::CaptureOutcome& outcome) {
  using ecf::capture::Ending;
  f_.barra_->SetPanelText(2, FromUtf8(outcome.Report()));
  if (outcome.ending == Ending::Whole || outcome.ending == Ending::Stopped) return;
  vcl::MessageRequest request;
  request.text = FromUtf8(outcome.Rule().message);
  request.detail = FromUtf8(ecf::capture::EndingDetail(outcome.ending, outcome.detail, outcome.filePath,
                                                       outcome.fileKept, outcome.lines));
  request.icon = outcome.ending == Ending::FileError ? vcl::MessageIcon::Error : vcl::MessageIcon::Warning;
  vcl::ShowMessage(&f_, request);
}

// The capture goes into the journal as its capture step, with the request
// the start command carried (a command that carries none stays a comment).
void CaptureSession::WriteJournal(const ecf::capture::CaptureOutcome& outcome, qint64 ms) {
  if (!f_.journal_) return;
  ecf::capture::ReadingRequest reading;
  if (const auto carried = ecf::capture::ReadingOfCommand(f_.commandText_)) reading = *carried;
  else reading.start = f_.commandText_;  // not a request: written as a comment, never as a step
  const QString trouble =
      f_.journal_->Capture(f_.link_, f_.openedPort_, f_.exchange_.Handshake(), reading, outcome, ms);
  if (!trouble.isEmpty()) f_.barra_->SetPanelText(2, trouble);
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
