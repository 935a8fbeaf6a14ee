#include "bench/session_model.h"

#include <QApplication>
#include <QBrush>
#include <QStyle>
#include <QTimer>

#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"
#include "script/session_view.h"

namespace bench {
namespace {

// How often rows that arrive are handed to the view.
constexpr int kPaceMs = 40;

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

QString Port(const ecf::script::JournalRow& row) {
  QString port = row.link.port ? QStringLiteral("Com%1").arg(row.link.port) : QStringLiteral("-");
  if (!row.link.device.empty()) port += QLatin1Char(' ') + FromUtf8(ecf::TerminalText(row.link.device));
  return port;
}

}  // namespace

SessionModel::SessionModel(QObject* parent) : QAbstractTableModel(parent) {
  pace_ = new QTimer(this);
  pace_->setSingleShot(true);
  pace_->setInterval(kPaceMs);
  connect(pace_, &QTimer::timeout, this, &SessionModel::Flush);
}

void SessionModel::Add(ecf::script::JournalRow row) {
  pending_.push_back(std::move(row));
  if (!pace_->isActive()) pace_->start();
}

void SessionModel::Flush() {
  if (pending_.empty()) return;
  // Past the bound the oldest rows go first, as many as arrive.
  const std::size_t room = kMaxSessionRows;
  std::size_t drop = 0;
  if (pending_.size() >= room) {
    pending_.erase(pending_.begin(), pending_.end() - static_cast<long>(room));
    drop = rows_.size();
  } else if (rows_.size() + pending_.size() > room) {
    drop = rows_.size() + pending_.size() - room;
  }
  if (drop > 0) {
    beginRemoveRows({}, 0, static_cast<int>(drop) - 1);
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<long>(drop));
    endRemoveRows();
  }
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(pending_.size()) - 1);
  for (ecf::script::JournalRow& row : pending_) rows_.push_back(std::move(row));
  endInsertRows();
  pending_.clear();
}

void SessionModel::Replace(std::vector<ecf::script::JournalRow> rows) {
  beginResetModel();
  pending_.clear();
  rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  endResetModel();
}

int SessionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SessionModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant SessionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const ecf::script::JournalRow& row = rows_[static_cast<std::size_t>(index.row())];
  const bool trouble = ecf::script::IsTrouble(row);
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    switch (index.column()) {
      case kTime: return FromUtf8(row.when.size() > 11 ? row.when.substr(11) : row.when);
      case kPort: return Port(row);
      case kCommand: return FromUtf8(ecf::script::CommandTitle(row));
      case kSent: return FromUtf8(ecf::script::ShownCommand(row.command));
      case kReply:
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

void SessionFilter::SetQuery(const QString& query) {
  query_ = query.toStdString();
  invalidateRowsFilter();
}

void SessionFilter::SetErrorsOnly(bool on) {
  errorsOnly_ = on;
  invalidateRowsFilter();
}

bool SessionFilter::filterAcceptsRow(int row, const QModelIndex&) const {
  const auto* model = static_cast<const SessionModel*>(sourceModel());
  const ecf::script::JournalRow& r = model->Row(row);
  if (errorsOnly_ && !ecf::script::IsTrouble(r)) return false;
  return ecf::script::RowMatches(r, query_);
}

}  // namespace bench
