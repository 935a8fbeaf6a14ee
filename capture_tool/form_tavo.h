// The capture tool's one window: the port, the reading type and the range on
// Panel1, "OK" and "Cancela", and below them the log MemoTavo, which takes
// the whole window once a capture starts.
#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>

#include "capture_tool/capture_engine.h"
#include "platform/vcl/event_pace.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vcl {
class BevelPanel;
class CaptureLog;
class MaskedEdit;
}  // namespace vcl

class TFormTavo : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTavo(ecf::PrinterLinkBinding& link, QWidget* parent = nullptr);
  ~TFormTavo() override;

  // Where the file goes: the directory that stands for drive A:.
  void SetDriveDir(const std::string& dir) { driveDir_ = dir; }
  // The link's time-out, kept in the hidden box meTimeOut ("05" unless set).
  void SetTimeoutSeconds(int seconds);
  // Besides Esc, what else stops a reading (a signal to the process), and
  // its name for the messages.
  void SetStopSource(std::function<bool()> check, std::function<const char*()> name) {
    stopCheck_ = std::move(check);
    stopName_ = std::move(name);
  }

  // The command line "tavo PORT START END": takes the three texts (UTF-8),
  // the reading type from the length of START, and presses "OK". Returns
  // when the capture has ended (or the port could not be opened).
  void RunCommandLine(int port, const std::string& start, const std::string& end);

  // The reading type "OK" would use now: the checked radio.
  tavo::ReadingType CurrentReadingType() const;
  bool Capturing() const { return capturing_; }
  // The program's exit status as things stand (see tavo --help). Closing
  // the window ends the event loop with it.
  int ExitCode() const { return exitCode_; }
  const tavo::CaptureResult& LastResult() const { return result_; }

  // Event handlers, named after their controls.
  void FormActivate();
  void Com1Click();
  void ReducaoClick();
  void DataClick();
  void EdInicialExit();
  void EdFinalExit();
  void MemoTavoKeyPress(int key);
  void BtOkClick();
  void BtCancelaClick();
  void ShowLogOnly();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void Capture(const tavo::CaptureRequest& request);
  void AddLogLine(const std::string& cp1252);
  void PutLogAtBottomEdge();
  // A range that cannot be sent: the message, and the box to put right.
  bool RangeRefused(const tavo::CaptureRequest& request);
  // While the link waits on the printer (the serial layer's wait pump):
  // the window stays live, so that Esc is heard, and a wait that lasts
  // says so in the log until the next line comes.
  void WaitSlice();
  void RestartWait();

 public:
  // How long a wait lasts before the log says so.
  static constexpr int kWaitNoticeMs = 300;

 private:
  std::unique_ptr<tavo::CaptureEngine> engine_;
  vcl::EventPace pace_;  // the window's events between the lines
  tavo::CaptureResult result_;
  std::string driveDir_;
  bool capturing_ = false;
  bool captureStarted_ = false;
  bool commandLineRun_ = false;  // started by "tavo PORT START END"
  QElapsedTimer waitClock_;      // since the request the link now waits on went out
  int waitSeconds_ = 5;          // the time-out the capture runs with
  int exitCode_ = ecf::capture::kExitClosed;
  std::function<bool()> stopCheck_;
  std::function<const char*()> stopName_;

  // Program state.
  int portText_ = 1;       // `PortText`: the checked radio's number
  std::string startText_;  // `StartText`, cp1252
  std::string endText_;    // `EndText`, cp1252

  vcl::BevelPanel* panel1_ = nullptr;
  vcl::BevelPanel* panel2_ = nullptr;
  vcl::BevelPanel* panel3_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* inicial_ = nullptr;
  QLabel* final_ = nullptr;
  QRadioButton* com_[4] = {};
  QRadioButton* reducao_ = nullptr;
  QRadioButton* data_ = nullptr;
  vcl::MaskedEdit* edInicial_ = nullptr;
  vcl::MaskedEdit* edFinal_ = nullptr;
  vcl::MaskedEdit* meTimeOut_ = nullptr;
  QPushButton* btOk_ = nullptr;
  QPushButton* btCancela_ = nullptr;
  QPlainTextEdit* memoTavo_ = nullptr;
  vcl::CaptureLog* log_ = nullptr;
};
