// The rows of the session window: the session's last exchanges and
// captures (at most kMaxSessionRows; the journal file keeps everything), or
// the rows of a journal opened to look at. Rows that arrive together are
// shown together: additions are gathered and handed to the view a few
// dozen times a second at most, as the capture logs are painted.
#pragma once
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <deque>
#include <vector>

#include "script/journal_reader.h"

class QTimer;

namespace bench {

constexpr std::size_t kMaxSessionRows = 10000;

class SessionModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kTime, kPort, kCommand, kSent, kReply, kStatus, kMs, kColumns };

  explicit SessionModel(QObject* parent = nullptr);

  // A row as it ends; shown at the next pace.
  void Add(ecf::script::JournalRow row);
  // Every row in place of what is shown (a journal opened), at once.
  void Replace(std::vector<ecf::script::JournalRow> rows);
  // Shows what was added and not yet shown.
  void Flush();

  const ecf::script::JournalRow& Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::deque<ecf::script::JournalRow> rows_;
  std::vector<ecf::script::JournalRow> pending_;
  QTimer* pace_ = nullptr;
};

// The rows a search and the "só erros" filter let through.
class SessionFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit SessionFilter(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}
  void SetQuery(const QString& query);
  void SetErrorsOnly(bool on);

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  std::string query_;
  bool errorsOnly_ = false;
};

}  // namespace bench
