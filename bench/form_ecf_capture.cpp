// The window's side of rule 53 of "&Executa": the capture itself is
// BenchCapture (bench_capture.h); the window starts it, shows its log in
// MemoTavo, rests the palette and the port radios while it runs, and says in
// the status bar how it ended. The range boxes take the mask of the chosen
// reading when entered.
#include <QPlainTextEdit>
#include <QRadioButton>

#include "bench/bench_capture.h"
#include "bench/capture_enter_hook.h"
#include "bench/capture_rules.h"
#include "bench/form_ecf.h"
#include "bench/parameter_panels.h"
#include "bench/port_area.h"
#include "commands/selection.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/capture_log.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/status_bar.h"

namespace bench {
namespace {

// Where the log stands within the parameter area while it is shown.
const QRect kCaptureLogRect(5, 15, 400, 119);

void TakeRangeMask(ParameterPanels& panels, const ecf::PanelRecord& record, const char* box) {
  const std::optional<std::string> mask = CaptureRangeMask(ecf::CaptureReadingNumber(record));
  if (!mask) return;
  if (auto* edit = qobject_cast<vcl::MaskedEdit*>(panels.Control(box)))
    edit->SetEditMask(QString::fromStdString(*mask));
}

}  // namespace

bool FormECF::CaptureRunning() const { return capture_->Running(); }
ecf::capture::Ending FormECF::LastCaptureEnding() const { return capture_->LastEnding(); }

void FormECF::RunCaptureRule() {
  capture_->Run(openedPort_);
  if (closeAfterCapture_) {
    closeAfterCapture_ = false;
    close();
  }
}

bool FormECF::DeferCloseToCapture() {
  if (!CaptureRunning()) return false;
  closeAfterCapture_ = true;
  stopRequested_ = true;
  capture_->RequestStop();
  return true;
}

void FormECF::EdTavoIniEnter() { TakeRangeMask(*panels_, record_, "EdTavoIni"); }
void FormECF::EdTavoFimEnter() { TakeRangeMask(*panels_, record_, "EdTavoFim"); }

void FormECF::InstallCaptureHooks() {
  panels_->WhenBuilt("EdTavoIni", [this](QWidget* box) { new EnterHook(box, [this] { EdTavoIniEnter(); }); });
  panels_->WhenBuilt("EdTavoFim", [this](QWidget* box) { new EnterHook(box, [this] { EdTavoFimEnter(); }); });

  capture_ = new BenchCapture(record_, exchange_, this);
  connect(capture_, &BenchCapture::BoxChanged, this,
          [this](const QString& box) { panels_->Refresh(box.toStdString()); });
  connect(capture_, &BenchCapture::BoxRefused, this, [this](const QString& box) { panels_->Focus(box.toStdString()); });
  connect(capture_, &BenchCapture::Starting, this, [this] {
    // While the capture runs its loop owns the link: the palette and the
    // port radios rest (greyed), and the log takes the panel's place.
    for (int port = 1; port <= 5; ++port)
      if (QRadioButton* radio = portArea_->Com(port)) radio->setEnabled(false);
    ecf_->setEnabled(false);
    if (QWidget* panel = panels_->Panel("PanelTavo")) panel->hide();
    captureLog_->Clear();
    StyleCaptureLog();
    memoTavo_->setGeometry(kCaptureLogRect);
    memoTavo_->show();
    stopRequested_ = false;
    commandText_ = capture_->Command();
    SetBusyCursor(true);  // and the window painted as the capture starts
  });
  connect(capture_, &BenchCapture::LineCaptured, this, [this](const QString& line) { captureLog_->Append(line); });
  connect(capture_, &BenchCapture::ErrorReply, this,
          [this](const QString& text) { memoResposta_->appendPlainText(text); });
  connect(capture_, &BenchCapture::Finished, this, [this](bool) {
    captureLog_->Flush();
    for (int port = 1; port <= 5; ++port)
      if (QRadioButton* radio = portArea_->Com(port)) radio->setEnabled(true);
    memoTavo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ecf_->setEnabled(true);
    SetBusyCursor(false);  // and the window painted as the capture ends
  });
  connect(capture_, &BenchCapture::Told, this, [this](const QString& text) { barra_->SetPanelText(2, text); });
  connect(capture_, &BenchCapture::Recorded, this, [this](const ecf::script::JournalCapture& entry) { Record(entry); });
}

}  // namespace bench
