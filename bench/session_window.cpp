/*
 * Builds the session diary window and routes the user's actions to its rows. Two SessionModels
 * hold the live session and an opened journal. shown_ names the one on screen, the single
 * SessionFilter is re-pointed to it, and the table views the filter. Every action that needs a row
 * maps the table's index through filter_->mapToSource and reads the row from shown_, so shown_ and
 * the filter's source must always change together. Add feeds session_ even while a journal is
 * shown, and a resend leaves as a signal instead of touching a port.
 */
#include "bench/session_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "bench/look.h"
#include "bench/session_model.h"
#include "bench/text_boundary.h"
#include "commands/catalogue.h"
#include "platform/vcl/activation.h"
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"
#include "protocol/line_text.h"
#include "script/script_files.h"
#include "script/session_view.h"

namespace bench {
namespace {

// Converts with an explicit length, so NUL bytes inside the text are kept.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

}  // namespace

SessionWindow::SessionWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormDiario"));
  setWindowTitle(Ui("Diário da sessão"));
  resize(900, 560);

  // session_ starts out both as the shown model and as the filter's source; OpenJournal and
  // ShowSession switch the two together.
  session_ = new SessionModel(this);
  opened_ = new SessionModel(this);
  shown_ = session_;
  filter_ = new SessionFilter(this);
  filter_->setSourceModel(session_);

  source_ = new QLabel(Ui("Sessão atual"), this);
  source_->setObjectName(QStringLiteral("Origem"));
  source_->setTextFormat(Qt::PlainText);  // a file's name is shown as it is, never as markup
  auto* searchLabel = new QLabel(Ui("&Buscar:"), this);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("Busca"));
  search_->setPlaceholderText(Ui("texto ou número do comando"));
  search_->setClearButtonEnabled(true);
  // The buddy lets the label's Alt+B shortcut move the focus to the search field.
  searchLabel->setBuddy(search_);
  errorsOnly_ = new QCheckBox(Ui("Só e&rros"), this);
  errorsOnly_->setObjectName(QStringLiteral("SoErros"));
  SetAccessibleText(search_, Ui("Buscar"), Ui("Mostra só as trocas com este texto ou este número de comando"));
  SetAccessibleText(errorsOnly_, errorsOnly_->text(), Ui("Mostra só as trocas que falharam"));

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("Trocas"));
  table_->setModel(filter_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->horizontalHeader()->setHighlightSections(false);
  // Holds one width per column, in Column order. It must keep kColumns entries, because the loop
  // indexes it by column.
  const int widths[] = {90, 110, 170, 150, 140, 160, 44};
  for (int column = 0; column < SessionModel::kColumns; ++column) table_->setColumnWidth(column, widths[column]);
  SetAccessibleText(table_, Ui("Trocas"), Ui("Cada troca com a impressora, uma por linha"));

  detail_ = new QPlainTextEdit(this);
  detail_->setObjectName(QStringLiteral("Detalhe"));
  detail_->setReadOnly(true);
  detail_->setLineWrapMode(QPlainTextEdit::NoWrap);
  detail_->setFont(MemoFont());
  SetAccessibleText(detail_, Ui("Detalhe"), Ui("A troca escolhida: seus campos e os bytes em hexadecimal"));

  auto makeButton = [this](const char* text, const char* name, const char* description) {
    auto* button = new QPushButton(Ui(text), this);
    button->setObjectName(QString::fromLatin1(name));
    SetAccessibleText(button, button->text(), Ui(description));
    return button;
  };
  copy_ = makeButton("&Copiar", "BtCopiar", "Copia as trocas escolhidas como o diário as escreve");
  save_ = makeButton("&Salvar como roteiro...", "BtSalvarRoteiro", "Grava as trocas escolhidas num roteiro de teste");
  resend_ = makeButton("&Enviar de novo", "BtEnviarDeNovo", "Envia o mesmo comando pela porta aberta na bancada");
  open_ = makeButton("&Abrir diário...", "BtAbrirDiario", "Mostra o diário de outro dia, só para leitura");
  back_ = makeButton("&Voltar à sessão", "BtVoltar", "Mostra de novo as trocas desta sessão");
  // Stays hidden until a journal is opened.
  back_->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(source_, 1);
  top->addWidget(searchLabel);
  top->addWidget(search_, 1);
  top->addWidget(errorsOnly_);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(table_);
  split->addWidget(detail_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {copy_, save_, resend_, open_, back_}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  // New rows keep the newest in sight while the list is scrolled to its end,
  // as a terminal does; scrolled back, the list stays where the user put it.
  connect(filter_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
    // Read before the insertion: whether the list is at its end is judged on the old maximum,
    // which grows once the rows are added.
    const QScrollBar* bar = table_->verticalScrollBar();
    followEnd_ = bar->value() == bar->maximum();
  });
  connect(filter_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (followEnd_) table_->scrollToBottom();
  });
  // Each keystroke parses the query again and refilters every row in one reset.
  connect(search_, &QLineEdit::textChanged, filter_, &SessionFilter::SetQuery);
  connect(errorsOnly_, &QCheckBox::toggled, filter_, &SessionFilter::SetErrorsOnly);
  // The detail follows the current row, and the buttons follow the selection.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowDetail(); });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  connect(copy_, &QPushButton::clicked, this, &SessionWindow::CopyRows);
  connect(save_, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, Ui("Salvar como roteiro"), QString(),
                                                      Ui("Roteiros (*.ecf);;Todos os arquivos (*)"));
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty()) return;
    if (const QString error = SaveAsScript(path); !error.isEmpty()) vcl::ShowMessage(this, error);
  });
  connect(resend_, &QPushButton::clicked, this, &SessionWindow::SendAgain);
  connect(open_, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, Ui("Abrir diário"), QString(), Ui("Diários (*.ecf);;Todos os arquivos (*)"));
    if (path.isEmpty()) return;
    if (const QString error = OpenJournal(path); !error.isEmpty()) vcl::ShowMessage(this, error);
  });
  connect(back_, &QPushButton::clicked, this, &SessionWindow::ShowSession);
  // Sets the buttons for the empty start: with nothing selected, copy and send again are disabled.
  UpdateActions();
  // Worked beside the bench: coming back from here is no return to it (its
  // activation, which resets the time-out and the focus, does not run).
  vcl::NoReturnFrom(this);
}

// Rows go to the session model whatever is shown, so the session keeps recording while a journal
// is being looked at.
void SessionWindow::Add(ecf::script::JournalRow row) { session_->Add(std::move(row)); }

QString SessionWindow::OpenJournal(const QString& path) {
  std::string text;
  // The file is read whole, up to kMaxOpenedJournalBytes. On failure the shown rows stay as they
  // were, and the message names the path and the reason.
  if (const std::string why =
          ecf::script::ReadRegularFile(path.toLocal8Bit().toStdString(), kMaxOpenedJournalBytes, text);
      !why.empty())
    return Ui("Não foi possível abrir %1: %2")
        .arg(QString::fromStdString(ecf::TerminalText(path.toStdString())), QString::fromLocal8Bit(why.c_str()));
  // Every row of the day: the file's size bounds them.
  opened_->Replace(ecf::script::ReadJournal(text));
  // shown_ changes together with the filter's source, because the selection and the detail read
  // rows from shown_ by the filter's source numbers.
  shown_ = opened_;
  // setSourceModel refilters with the current query and errors-only flag, so the opened rows are
  // filtered at once.
  filter_->setSourceModel(opened_);
  source_->setText(Ui("%1 (somente leitura, %2 linhas)")
                       .arg(QString::fromStdString(ecf::TerminalText(path.toStdString())))
                       .arg(opened_->rowCount()));
  back_->show();
  // After the switch, the detail and the buttons are worked out again from the current selection.
  ShowDetail();
  UpdateActions();
  return {};
}

void SessionWindow::ShowSession() {
  // Rows added while the journal was shown are already in session_ or still pending there, so they
  // appear with the rest.
  shown_ = session_;
  filter_->setSourceModel(session_);
  source_->setText(Ui("Sessão atual"));
  back_->hide();
  ShowDetail();
  UpdateActions();
}

std::vector<ecf::script::JournalRow> SessionWindow::SelectedRows() const {
  // The set orders the source row numbers and drops duplicates, so rows come out in source order
  // whatever order they were selected in.
  std::set<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    rows.insert(filter_->mapToSource(index).row());
  std::vector<ecf::script::JournalRow> selected;
  // Rows are copied out of shown_, so the result stays usable after the models change.
  for (int row : rows) selected.push_back(shown_->Row(row));
  return selected;
}

QString SessionWindow::DetailText() const { return detail_->toPlainText(); }

void SessionWindow::ShowDetail() {
  const QModelIndex current = table_->selectionModel()->currentIndex();
  // With no current row, as with an empty list, the detail is emptied.
  if (!current.isValid()) {
    detail_->clear();
    return;
  }
  detail_->setPlainText(FromUtf8(ecf::script::DetailOf(shown_->Row(filter_->mapToSource(current).row()))));
}

void SessionWindow::UpdateActions() {
  const std::vector<ecf::script::JournalRow> selected = SelectedRows();
  copy_->setEnabled(!selected.empty());
  // Send again: one exchange of the session itself, never a reading or a
  // row of another day's journal.
  resend_->setEnabled(shown_ == session_ && selected.size() == 1 &&
                      selected[0].kind == ecf::script::JournalRow::Kind::Exchange && !selected[0].command.empty());
}

void SessionWindow::CopyRows() {
  const std::vector<ecf::script::JournalRow> selected = SelectedRows();
  // With nothing selected, the clipboard is left as it was.
  if (selected.empty()) return;
  QApplication::clipboard()->setText(FromUtf8(ecf::script::ScriptOf(selected, "provex")));
}

QString SessionWindow::SaveAsScript(const QString& path) {
  std::vector<ecf::script::JournalRow> rows = SelectedRows();
  // With no selection, every row the filter lets through is written, in the filter's order. An
  // empty filter writes a script made from no rows.
  if (rows.empty())
    for (int row = 0; row < filter_->rowCount(); ++row)
      rows.push_back(shown_->Row(filter_->mapToSource(filter_->index(row, 0)).row()));
  // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
  // leaves any earlier file as it was.
  QSaveFile file(path);
  const std::string text = ecf::script::ScriptOf(rows, "provex");
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !file.commit())
    return Ui("Não foi possível gravar %1: %2").arg(path, file.errorString());
  return {};
}

void SessionWindow::SendAgain() {
  const std::vector<ecf::script::JournalRow> selected = SelectedRows();
  // Checked again because SendAgain is public and can run without the button, so the rules of
  // UpdateActions still hold.
  if (!resend_->isEnabled() || selected.size() != 1) return;
  const ecf::script::JournalRow& row = selected[0];
  // A command that changes the printer's fiscal state is sent again only
  // when the user says so (No by default).
  if (ecf::HasTrait(ecf::script::CommandNumberOf(row.command), ecf::kChangesFiscalState)) {
    vcl::MessageRequest request;
    request.text = Ui("O comando %1 muda o estado fiscal da impressora. Enviar de novo?")
                       .arg(FromUtf8(ecf::script::CommandTitle(row)));
    request.icon = vcl::MessageIcon::Question;
    request.buttons = vcl::MessageButtons::YesNo;
    // Any answer but Yes sends nothing.
    if (vcl::ShowMessage(this, request) != vcl::MessageAnswer::Yes) return;
  }
  // The command leaves as it was recorded; the receiver of the signal chooses the port.
  emit SendAgainRequested(row.command);
}

void SessionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Opened, it shows the newest row in detail.
  shown_->Flush();
  // An existing current row is kept; only a window with none selects the last row and scrolls to
  // it.
  if (!table_->selectionModel()->currentIndex().isValid() && filter_->rowCount() > 0) {
    table_->selectRow(filter_->rowCount() - 1);
    table_->scrollToBottom();
  }
  // The table takes the keyboard, so the arrow keys move through the rows straight away.
  table_->setFocus(Qt::OtherFocusReason);
}

void SessionWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The bench takes the keyboard back, as it had it before this window
  // was opened.
  if (QWidget* bench = parentWidget(); bench && bench->isVisible()) bench->activateWindow();
}

void SessionWindow::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window, which runs closeEvent and gives the bench its keyboard back.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace bench
