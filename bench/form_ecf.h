// The bench's main window FormECF: the port area, the command palette, the
// parameter area with "&Executa" and "&Cancela", the command as sent and the
// reply, and the status bar with date, time and the chosen command's hint.
// Handlers carry the names the users' manuals and the help pages use.
#pragma once
#include <QPointer>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>

#include "capture/endings.h"
#include "commands/panel_record.h"
#include "protocol/exchange.h"
#include "script/journal_entry.h"
#include "script/journal_reader.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace vcl {
class BevelPanel;
class CaptureLog;
class StatusBar;
}  // namespace vcl

namespace bench {

// Keeps provex's windows live while the serial layer waits on a silent
// printer: every pump slice handles the pending events (repaints, the
// clock) with the user's clicks, keys and the closing of windows dropped,
// so nothing else starts meanwhile and nothing is replayed after the wait.
void InstallSerialWaitPump();

class BenchCapture;
class FormAjuda;
class HelpIndexMenu;
class FormSobre;
class Journal;
class Palette;
class ParameterPanels;
class PortArea;
class SessionWindow;

class FormECF : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 627;
  static constexpr int kClientHeight = 425;

  explicit FormECF(ecf::SerialLinkBinding& link, QWidget* parent = nullptr);
  ~FormECF() override;

  // Shared state of the bench.
  const std::string& CurrentCommand() const { return currentCommand_; }
  const std::string& CommandText() const { return commandText_; }
  const std::string& CommandContinuation() const { return commandContinuation_; }
  const std::string& LastReply() const { return lastReply_; }
  ecf::HandshakeMode Handshake() const { return exchange_.Handshake(); }
  bool StopRequested() const { return stopRequested_; }
  ecf::PanelRecord& Record() { return record_; }
  // The port opened last and still open, 0 for none.
  int OpenedPort() const { return openedPort_; }

  Palette& CommandPalette() { return *palette_; }
  ParameterPanels& Panels() { return *panels_; }
  // The two other windows are made when first asked for: the start-up
  // builds only what the first paint shows.
  FormSobre* Sobre();
  FormAjuda* Ajuda();
  HelpIndexMenu* HelpIndex() const { return ajudaTotal_; }  // AjudaTotal
  // Every exchange of "&Executa" goes to this journal (none when null; not
  // owned). The status bar names its file for a few seconds at start, the
  // About box whenever it opens.
  void SetJournal(Journal* journal);
  static constexpr int kJournalNoteMs = 8000;
  Journal* CommandJournal() const { return journal_; }
  // "Diário da sessão": every exchange and capture of the session as a row
  // (form_ecf_session.cpp), made with the window and shown when asked for.
  // "Diário da sessão", made when first asked for; the rows that came
  // before are handed to it then.
  SessionWindow* Diario();
  // A reading capture is running (bench_capture.h).
  bool CaptureRunning() const;
  // How the last capture ended (Whole before any).
  ecf::capture::Ending LastCaptureEnding() const;

  // Palette routines.
  void ClearSelection();
  void RaisePaletteButtons();
  void PressPaletteButton(int number);

  // The hourglass on the bench's busy controls, or the default cursor.
  void SetBusyCursor(bool on);

 public slots:
  void FormActivate();
  void Timer1Timer();
  void BtSairClick();
  void BtEnviaClick();
  void BtCancelaClick();
  void BtKalvoClick();
  void AJUDAClick();
  void BtDiarioClick();     // the status bar's "Diário" and Ctrl+D
  void ComClick(int port);  // Com1Click to Com5Click
  void RadioButton2Click();
  void RadioButton1Click();
  // The click handler of a palette button (EscNNClick, TAVOClick): selects
  // its command, which becomes CurrentCommand.
  void PaletteClick(int number);
  // Capture panel and help (form_ecf_capture.cpp, help_main_window.cpp).
  void EdTavoIniEnter();
  void EdTavoFimEnter();
  void BtAjudaClick();
  void HelpOfSelection();   // F1
  void HelpIndexAtMouse();  // Shift+F1

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose
  void showEvent(QShowEvent* event) override;    // the activation at start

 private:
  void BuildRegions();
  void BuildResponseArea();
  void StyleCaptureLog();
  void Send();            // the second half of "&Executa"
  void RunCaptureRule();  // rule 53 of "&Executa": the reading capture
  void InstallCaptureHooks();
  void InstallHelp();
  void InstallSession();
  void AddSessionRow(ecf::script::JournalRow row);
  // An exchange or a capture that has ended: into the journal (when there
  // is one) and the session window's rows.
  void Record(const ecf::script::JournalExchange& entry);
  void Record(const ecf::script::JournalCapture& entry);
  // The session window's "Enviar de novo": the bytes through the open port.
  void SendAgain(const std::string& command);
  // With no port open nothing goes out: says so and returns true.
  bool RefuseWithoutPort();
  // Closing during a capture stops it; the window closes when it has ended.
  bool DeferCloseToCapture();
  void ShowStatusClock();
  void ReportLinkTrouble();  // an exchange that brought nothing back and failed
  // A wait on the printer that outlasts a moment (seen only while the wait
  // pump runs) shows itself: palette disabled, a line in the status bar.
  void BeginPrinterWait();
  void EndPrinterWait();
  void ShowLongWait();
  // The focus after "&Cancela" or "&Executa": on "&Executa" when it can
  // take it, else on the port group box, where no key changes anything.
  void ParkFocus();
  // The port a radio names is still open (a device gone away is not).
  bool PortIsLive(int port) const;
  // " (/dev/ttyUSB0)": the device behind a port when the link knows it, else "".
  QString DeviceText(int port) const;
  // A line in the status bar's last panel, where the command's hint goes:
  // until something else takes its place, or for `forMs` at most.
  void ShowNote(const QString& text, int forMs = 0);
  QString JournalText() const;
  void ShowJournalNote();
  void NameControls();

  ecf::SerialLinkBinding& link_;
  bool shownOnce_ = false;

  ecf::PanelRecord record_;
  ecf::CommandExchange exchange_;
  std::string currentCommand_ = "00";
  std::string commandText_;
  std::string commandContinuation_;
  std::string lastReply_;
  bool stopRequested_ = false;
  bool sending_ = false;  // an exchange of Send() under way
  bool closeAfterCapture_ = false;
  int openedPort_ = 0;
  int openedSeconds_ = 0;  // the time-out the open port was given
  int lastPort_ = 0;       // the port opened last, open or not now
  QTimer* noteTimer_ = nullptr;
  QString timedNote_;
  bool cancelaBeforeWait_ = false;
  QTimer* longWait_ = nullptr;
  bool waitShown_ = false;
  QString hintBeforeWait_;

  PortArea* portArea_ = nullptr;
  vcl::BevelPanel* ecf_ = nullptr;
  Palette* palette_ = nullptr;
  vcl::BevelPanel* parametros_ = nullptr;
  QLabel* lParametro_ = nullptr;
  QPushButton* btEnvia_ = nullptr;
  QPushButton* btCancela_ = nullptr;
  ParameterPanels* panels_ = nullptr;
  QPlainTextEdit* memoTavo_ = nullptr;
  bool captureLogStyled_ = false;          // see StyleCaptureLog
  vcl::CaptureLog* captureLog_ = nullptr;  // feeds MemoTavo during a capture
  BenchCapture* capture_ = nullptr;
  vcl::BevelPanel* resposta_ = nullptr;
  QPlainTextEdit* memoComando_ = nullptr;
  QPlainTextEdit* memoResposta_ = nullptr;
  vcl::StatusBar* barra_ = nullptr;
  QTimer* timer1_ = nullptr;
  QMenu* menuAjuda_ = nullptr;
  HelpIndexMenu* ajudaTotal_ = nullptr;
  FormAjuda* formAjuda_ = nullptr;  // made when first asked for; children of the main window, living as long
  FormSobre* formSobre_ = nullptr;
  Journal* journal_ = nullptr;
  SessionWindow* diario_ = nullptr;
  std::deque<ecf::script::JournalRow> rowsBeforeDiario_;  // at most the session window's own bound
  QToolButton* btDiario_ = nullptr;
};

}  // namespace bench
