// The rows of the session window: the session's last exchanges and
// captures (at most kMaxSessionRows; the journal file keeps everything), or
// the rows of a journal opened to look at. Rows that arrive together are
// shown together: additions are gathered and handed to the view a few
// dozen times a second at most, as the capture logs are painted.
#pragma once
#include <QAbstractTableModel>
#include <QAbstractProxyModel>
#include <deque>
#include <vector>

#include "script/journal_reader.h"
#include "script/session_view.h"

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
  // The row matches a search (see ecf::script::RowMatches) and, with
  // `errorsOnly`, went wrong. What a search looks through is worked out
  // once a row, at its first search.
  bool Matches(int index, const ecf::script::RowSearch& search, bool errorsOnly) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::deque<ecf::script::JournalRow> rows_;
  mutable std::deque<std::string> searched_;  // each row's searched text, once asked for
  std::vector<ecf::script::JournalRow> pending_;
  QTimer* pace_ = nullptr;
};

// The rows a search and the "só erros" filter let through, in order. A
// new query filters every row anew at once (a reset: a day of rows changes
// in one go, never range by range); rows the session adds are judged as
// they come, and the oldest it lets go leave here too.
class SessionFilter : public QAbstractProxyModel {
  Q_OBJECT
 public:
  explicit SessionFilter(QObject* parent = nullptr) : QAbstractProxyModel(parent) {}
  void setSourceModel(QAbstractItemModel* source) override;
  void SetQuery(const QString& query);
  void SetErrorsOnly(bool on);

  QModelIndex mapToSource(const QModelIndex& proxy) const override;
  QModelIndex mapFromSource(const QModelIndex& source) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const SessionModel* Source() const { return static_cast<const SessionModel*>(sourceModel()); }
  bool Accepts(int sourceRow) const;
  void Refilter();

  ecf::script::RowSearch search_;
  bool errorsOnly_ = false;
  std::vector<int> rows_;  // the source rows let through, ascending
  int leaving_ = 0;        // of them, those the source is about to drop
  std::vector<QMetaObject::Connection> connections_;
};

}  // namespace bench
