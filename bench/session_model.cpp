/*
 * Holds the session window's rows and filters them for the table. SessionModel gathers rows from
 * Add in pending_ and moves them into rows_ in one insertion when its single-shot timer fires,
 * dropping the oldest rows so that no more than kMaxSessionRows stay. Replace swaps in a whole set
 * in one reset. SessionFilter keeps the ascending source row numbers that pass a search and the
 * errors-only flag. It judges rows as the source appends them and trims its own front as the
 * source drops its oldest rows, the only removal it expects. Matches caches, per row, the text a
 * search looks through in searched_, which is kept parallel to rows_.
 */
#include "bench/session_model.h"

#include <QApplication>
#include <QBrush>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"
#include "script/session_view.h"

namespace bench {
namespace {

// How often rows that arrive are handed to the view.
constexpr int kPaceMs = 40;

// Converts with an explicit length, so NUL bytes inside the text are kept.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Port column text: "Com" and the port number, or "-" when the port is 0, then a space and the
// device name when there is one, passed through TerminalText.
QString Port(const ecf::script::JournalRow& row) {
  QString port = row.link.port ? QStringLiteral("Com%1").arg(row.link.port) : QStringLiteral("-");
  if (!row.link.device.empty()) port += QLatin1Char(' ') + FromUtf8(ecf::TerminalText(row.link.device));
  return port;
}

}  // namespace

// The timer is single-shot and only Add starts it, so Flush runs at most once per kPaceMs after
// the first row of a batch and never ticks while idle.
SessionModel::SessionModel(QObject* parent) : QAbstractTableModel(parent) {
  pace_ = new QTimer(this);
  pace_->setSingleShot(true);
  pace_->setInterval(kPaceMs);
  connect(pace_, &QTimer::timeout, this, &SessionModel::Flush);
}

// The first row after a flush starts the timer. Rows added while it runs only join pending_, so
// every row within those 40 ms reaches the view in one insertion.
void SessionModel::Add(ecf::script::JournalRow row) {
  pending_.push_back(std::move(row));
  if (!pace_->isActive()) pace_->start();
}

void SessionModel::Flush() {
  if (pending_.empty()) return;
  // Past the bound the oldest rows go first, as many as arrive.
  const std::size_t room = kMaxSessionRows;
  std::size_t drop = 0;
  // When the pending rows alone fill the bound, only the newest kMaxSessionRows of them are kept
  // and every shown row goes. For example, 10005 pending rows keep pending rows 5..10004 and drop
  // all of rows_.
  if (pending_.size() >= room) {
    pending_.erase(pending_.begin(), pending_.end() - static_cast<long>(room));
    drop = rows_.size();
  } else if (rows_.size() + pending_.size() > room) {
    drop = rows_.size() + pending_.size() - room;
  }
  if (drop > 0) {
    // The removal is announced before the deque changes, because the proxy's rowsAboutToBeRemoved
    // handler counts its losses in the old numbering.
    beginRemoveRows({}, 0, static_cast<int>(drop) - 1);
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<long>(drop));
    // searched_ is filled lazily and may be shorter than rows_, so only its existing entries are
    // erased. What stays still lines up with the rows that stay.
    searched_.erase(searched_.begin(), searched_.begin() + static_cast<long>(std::min(drop, searched_.size())));
    endRemoveRows();
  }
  const int first = static_cast<int>(rows_.size());
  // pending_ is never empty here, so the inserted range always holds at least one row.
  beginInsertRows({}, first, first + static_cast<int>(pending_.size()) - 1);
  for (ecf::script::JournalRow& row : pending_) rows_.push_back(std::move(row));
  endInsertRows();
  // Clears the moved-from rows so that the next batch starts empty.
  pending_.clear();
}

// Drops the unflushed rows and the search cache, so nothing of the previous rows carries over. No
// row bound applies here, and a timer that fires later finds pending_ empty and does nothing.
void SessionModel::Replace(std::vector<ecf::script::JournalRow> rows) {
  beginResetModel();
  pending_.clear();
  rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  searched_.clear();
  endResetModel();
}

int SessionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SessionModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant SessionModel::data(const QModelIndex& index, int role) const {
  // A row past the end answers nothing instead of reading out of range.
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const ecf::script::JournalRow& row = rows_[static_cast<std::size_t>(index.row())];
  const bool trouble = ecf::script::IsTrouble(row);
  // Tool tips repeat the cell text, so a cell that is cut off can still be read whole.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    switch (index.column()) {
      // When the value is longer than 11 characters, only what follows the first 11 is shown;
      // shorter values are shown as they are.
      case kTime: return FromUtf8(row.when.size() > 11 ? row.when.substr(11) : row.when);
      case kPort: return Port(row);
      case kCommand: return FromUtf8(ecf::script::CommandTitle(row));
      case kSent: return FromUtf8(ecf::script::ShownCommand(row.command));
      case kReply:
        // Capture rows show their file name. Exchanges show the reply, converted from cp1252 to
        // UTF-8 and passed through TerminalText.
        return row.kind == ecf::script::JournalRow::Kind::Capture
                   ? FromUtf8(ecf::TerminalText(row.file))
                   : FromUtf8(ecf::TerminalText(ecf::Utf8FromCp1252(row.result.reply)));
      case kStatus: return FromUtf8(ecf::script::StatusWords(row));
      case kMs: return QString::number(row.ms);
    }
  }
  // What went wrong stands out in colour and by an icon, never by colour alone.
  if (role == Qt::ForegroundRole && trouble) return QBrush(QColor(160, 0, 0));
  if (role == Qt::DecorationRole && index.column() == kStatus && trouble)
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
  // Screen readers get the status with a prefix on trouble rows, so the colour and the icon have a
  // spoken counterpart.
  if (role == Qt::AccessibleTextRole && index.column() == kStatus)
    return FromUtf8((trouble ? "falha: " : "") + ecf::script::StatusWords(row));
  if (role == Qt::TextAlignmentRole && index.column() == kMs) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant SessionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kTime: return QStringLiteral("Hora");
    case kPort: return QStringLiteral("Porta");
    case kCommand: return QStringLiteral("Comando");
    case kSent: return QStringLiteral("Enviado");
    case kReply: return QStringLiteral("Resposta");
    case kStatus: return QStringLiteral("Situação");
    case kMs: return QStringLiteral("ms");
  }
  return {};
}

bool SessionModel::Matches(int index, const ecf::script::RowSearch& search, bool errorsOnly) const {
  const ecf::script::JournalRow& row = Row(index);
  if (errorsOnly && !ecf::script::IsTrouble(row)) return false;
  // A command-number search or an empty text needs no row text, so the cache is neither grown nor
  // filled.
  if (search.number >= 0 || search.text.empty()) return ecf::script::RowMatches(search, row, {});
  // The cache grows to the size of rows_ on the first text search after rows arrive; new entries
  // start empty.
  if (searched_.size() != rows_.size()) searched_.resize(rows_.size());
  std::string& searched = searched_[static_cast<std::size_t>(index)];
  // An empty entry means the text has not been worked out yet. A row whose searched text is itself
  // empty is therefore worked out again at every search.
  if (searched.empty()) searched = ecf::script::SearchedText(row);
  return ecf::script::RowMatches(search, row, searched);
}

void SessionFilter::setSourceModel(QAbstractItemModel* source) {
  // Connections to the previous source are cut first, so its later signals stop reaching this
  // proxy after a switch between session and opened journal.
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
  connections_.clear();
  QAbstractProxyModel::setSourceModel(source);
  if (source) {
    // The session appends at its end and lets go of its oldest rows.
    connections_.push_back(
        connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
          // The source only appends, so accepted rows go after every row already kept and rows_
          // stays ascending.
          std::vector<int> taken;
          for (int row = first; row <= last; ++row)
            if (Accepts(row)) taken.push_back(row);
          if (taken.empty()) return;
          const int at = static_cast<int>(rows_.size());
          beginInsertRows({}, at, at + static_cast<int>(taken.size()) - 1);
          rows_.insert(rows_.end(), taken.begin(), taken.end());
          endInsertRows();
        }));
    connections_.push_back(
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int, int last) {
          // Removal is only from the source's front (rows 0..last), so the kept rows at or below
          // last form a prefix, which upper_bound counts. With rows_ {3, 8, 12, 20} and source
          // rows 0..9 leaving, leaving_ is 2.
          leaving_ = static_cast<int>(std::upper_bound(rows_.begin(), rows_.end(), last) - rows_.begin());
          if (leaving_ > 0) beginRemoveRows({}, 0, leaving_ - 1);
        }));
    connections_.push_back(
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
          // The kept rows that stay are renumbered by the count removed: {12, 20} becomes {2, 10}
          // once rows 0..9 are gone.
          rows_.erase(rows_.begin(), rows_.begin() + leaving_);
          for (int& row : rows_) row -= last - first + 1;
          if (leaving_ > 0) endRemoveRows();
          leaving_ = 0;
        }));
    // A reset of the source, as Replace does, is followed by a full refilter.
    connections_.push_back(connect(source, &QAbstractItemModel::modelReset, this, &SessionFilter::Refilter));
    connections_.push_back(
        connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
          // The change is forwarded only when both ends are rows this proxy keeps; otherwise it is
          // dropped.
          const QModelIndex a = mapFromSource(from), b = mapFromSource(to);
          if (a.isValid() && b.isValid()) emit dataChanged(a, b);
        }));
  }
  // Runs even with a null source, which leaves the proxy empty.
  Refilter();
}

void SessionFilter::SetQuery(const QString& query) {
  // Each call parses the query again and refilters every row.
  search_ = ecf::script::ParseSearch(query.toStdString());
  Refilter();
}

void SessionFilter::SetErrorsOnly(bool on) {
  errorsOnly_ = on;
  Refilter();
}

bool SessionFilter::Accepts(int sourceRow) const { return Source()->Matches(sourceRow, search_, errorsOnly_); }

// Rebuilds from scratch in one reset. Source() casts the source model to SessionModel, so only a
// SessionModel may be set as the source.
void SessionFilter::Refilter() {
  beginResetModel();
  rows_.clear();
  if (const SessionModel* source = Source()) {
    const int count = source->rowCount();
    rows_.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
      if (Accepts(row)) rows_.push_back(row);
  }
  endResetModel();
}

QModelIndex SessionFilter::mapToSource(const QModelIndex& proxy) const {
  if (!proxy.isValid() || !sourceModel() || proxy.row() >= static_cast<int>(rows_.size())) return {};
  return sourceModel()->index(rows_[static_cast<std::size_t>(proxy.row())], proxy.column());
}

QModelIndex SessionFilter::mapFromSource(const QModelIndex& source) const {
  if (!source.isValid()) return {};
  // rows_ is ascending, so a binary search finds the source row. Rows the filter rejected map to
  // an invalid index.
  const auto found = std::lower_bound(rows_.begin(), rows_.end(), source.row());
  if (found == rows_.end() || *found != source.row()) return {};
  return index(static_cast<int>(found - rows_.begin()), source.column());
}

QModelIndex SessionFilter::index(int row, int column, const QModelIndex& parent) const {
  // Also rejects columns past the source's column count, which is 0 when there is no source.
  if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  return createIndex(row, column);
}

int SessionFilter::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SessionFilter::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant SessionFilter::headerData(int section, Qt::Orientation orientation, int role) const {
  return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

}  // namespace bench
