// Rule 53 of "&Executa": the capture of a long reading (Leitura X, fiscal
// memory by reductions or by dates) into the file DDMMYYYY.KLV, line by
// line. It owns the capture: the checks before anything goes out, the day's
// file, the shared capture loop (capture/reading_capture.h) and the journal
// entry; the window shows what it reports by its signals, as it does for
// the palette and the port area.
//
// The loop runs on the GUI thread and lets the window handle its events
// once per line, which is how "&Cancela" (RequestStop) reaches it. Every way
// it ends after the printer has started the reading sends the interrupt
// ESC ".41N}" and keeps the lines that came.
#pragma once
#include <QObject>
#include <QString>
#include <string>

#include "capture/endings.h"
#include "capture/reading_capture.h"
#include "commands/panel_record.h"
#include "protocol/exchange.h"
#include "script/journal_entry.h"

class QWidget;

namespace bench {

class BenchCapture : public QObject {
  Q_OBJECT
 public:
  // Messages (a date refused, a file to replace, how it ended) go to boxes
  // over `window`.
  BenchCapture(ecf::PanelRecord& record, ecf::CommandExchange& exchange, QWidget* window);

  // Runs the capture the panel asks for; returns when it has ended (or was
  // refused before anything went out). `port` names the open port in its
  // journal entry (Recorded).
  void Run(int port);
  // "&Cancela", the close box, a signal: the reading stops at its next line.
  void RequestStop() { stopRequested_ = true; }
  bool Running() const { return running_; }
  // The start command the last capture sent.
  const std::string& Command() const { return command_; }
  // How the last capture ended (Whole before any).
  ecf::capture::Ending LastEnding() const { return lastEnding_; }

 signals:
  // A range box the capture changed (reductions padded to four digits).
  void BoxChanged(const QString& box);
  // A range box that holds no date: the focus goes there.
  void BoxRefused(const QString& box);
  // The reading is about to start: the log takes the panel's place, and the
  // palette and the port radios rest until Finished.
  void Starting();
  void LineCaptured(const QString& line);
  // The parsed text of an error reply, for the reply memo.
  void ErrorReply(const QString& text);
  // The capture ended (or never started, `started` false).
  void Finished(bool started);
  // A line for the status bar: where the lines are.
  void Told(const QString& text);
  // The capture's journal entry, once it has ended (a capture step with the
  // request the start command carried; a command that carries none stays a
  // comment).
  void Recorded(const ecf::script::JournalCapture& entry);

 private:
  bool DatesAreValid();
  bool MayReplace(const std::string& fileName);
  void Tell(const ecf::capture::CaptureOutcome& outcome);
  ecf::script::JournalCapture EntryOf(int port, const ecf::capture::CaptureOutcome& outcome, qint64 ms) const;

  ecf::PanelRecord& record_;
  ecf::CommandExchange& exchange_;
  QWidget* window_;
  bool running_ = false;
  bool stopRequested_ = false;
  std::string command_;
  ecf::capture::Ending lastEnding_ = ecf::capture::Ending::Whole;
};

}  // namespace bench
