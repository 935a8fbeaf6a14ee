// "Diário da sessão": the bench's second window, every exchange of the day
// as a row (time, port and device, command, as sent, reply, status in
// words, milliseconds), the selected one in detail (the reply's fields and
// both in hex), a search, "só erros", and actions on the selected rows:
// copy, save as a script, send again, and open an earlier day's journal to
// look at. It stays beside the bench and never takes the focus from it when
// rows arrive.
#pragma once
#include <QWidget>
#include <string>
#include <vector>

#include "script/journal_reader.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace bench {

class SessionFilter;
class SessionModel;

// Largest journal file opened to look at.
constexpr std::size_t kMaxOpenedJournalBytes = std::size_t{64} << 20;

class SessionWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SessionWindow(QWidget* parent = nullptr);

  // A row as it ends (kept even while an opened journal is shown).
  void Add(ecf::script::JournalRow row);
  // Shows the rows of an earlier journal, read only; "" or why it could not.
  QString OpenJournal(const QString& path);
  // Back to the session's own rows.
  void ShowSession();

  SessionModel& Model() { return *shown_; }
  SessionFilter& Filter() { return *filter_; }
  QTableView* Table() const { return table_; }
  // The rows selected, in order.
  std::vector<ecf::script::JournalRow> SelectedRows() const;
  // The detail of the current row as shown.
  QString DetailText() const;

  // The actions, as their buttons run them.
  void CopyRows();
  // Writes the selected rows (every row shown when none is) as a script; "" or why not.
  QString SaveAsScript(const QString& path);
  void SendAgain();

 signals:
  // "Enviar de novo": the same bytes through the bench's current port.
  void SendAgainRequested(const std::string& command);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowDetail();
  void UpdateActions();

  SessionModel* session_ = nullptr;  // the session's rows
  SessionModel* opened_ = nullptr;   // an opened journal's rows
  SessionModel* shown_ = nullptr;
  SessionFilter* filter_ = nullptr;
  QLabel* source_ = nullptr;
  QLineEdit* search_ = nullptr;
  QCheckBox* errorsOnly_ = nullptr;
  QTableView* table_ = nullptr;
  QPlainTextEdit* detail_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* resend_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* back_ = nullptr;
  bool followEnd_ = true;
};

}  // namespace bench
