#include "bench/session_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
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
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"
#include "protocol/line_text.h"
#include "script/session_view.h"

namespace bench {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The reply cut into its fields: status, code and the printer's text.
std::string ReplyFields(const std::string& reply) {
  if (reply.size() < 6 || reply[0] != '.') return "  (não é um quadro de resposta)\n";
  const ecf::ParsedReply parsed = ecf::ParseReply(reply);
  const char status = reply[1];
  std::string text = "  situação  ";
  text += status == '+' ? "+ sucesso" : status == '-' ? "- erro" : status == ']' ? "] fim de leitura" : "?";
  text += "\n  código    " + reply.substr(2, 4) + "\n";
  const std::size_t first = parsed.text.find_first_not_of(' ');
  if (first != std::string::npos && parsed.kind != ecf::ReplyClass::EndOfReading)
    text += "  texto     " + ecf::TerminalText(ecf::Utf8FromCp1252(parsed.text.substr(first))) + "\n";
  return text;
}

std::string Detail(const ecf::script::JournalRow& row) {
  using Kind = ecf::script::JournalRow::Kind;
  std::string text = row.when + "  " + (row.link.port ? "Com" + std::to_string(row.link.port) : "sem porta") +
                     (row.link.device.empty() ? "" : " " + ecf::TerminalText(row.link.device)) +
                     (row.link.xonXoff ? "  Xon/Xoff" : "  DSR/DTS") + "  " + std::to_string(row.ms) + " ms\n";
  text += ecf::script::CommandTitle(row) + "\n";
  if (row.kind == Kind::Capture) {
    text += "Arquivo: " + ecf::TerminalText(row.file) + "\n";
    text += "Linhas: " + std::to_string(row.lines) + (row.whole ? " (leitura inteira)" : "") + "\n";
    if (!row.whole) text += "Fim: " + ecf::TerminalText(row.ending) + "\n";
    return text;
  }
  text += "Enviado:  " + ecf::script::ShownCommand(row.command) + "\n";
  text += "Situação: " + ecf::script::StatusWords(row) + "\n";
  if (!row.result.reply.empty()) text += "Resposta:\n" + ReplyFields(row.result.reply);
  text += "\nEnviado em hex (" + std::to_string(row.command.size()) + " bytes):\n" +
          ecf::script::HexView(row.command);
  text += "\nResposta em hex (" + std::to_string(row.result.reply.size()) + " bytes):\n" +
          ecf::script::HexView(row.result.reply);
  return text;
}

}  // namespace

SessionWindow::SessionWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormDiario"));
  setWindowTitle(Ui("Diário da sessão"));
  resize(900, 560);

  session_ = new SessionModel(this);
  opened_ = new SessionModel(this);
  shown_ = session_;
  filter_ = new SessionFilter(this);
  filter_->setSourceModel(session_);

  source_ = new QLabel(Ui("Sessão atual"), this);
  source_->setObjectName(QStringLiteral("Origem"));
  auto* searchLabel = new QLabel(Ui("&Buscar:"), this);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("Busca"));
  search_->setPlaceholderText(Ui("texto ou número do comando"));
  search_->setClearButtonEnabled(true);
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
  back_->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(source_, 1);
  top->addWidget(searchLabel);
  top->addWidget(search_, 1);
  top->addWidget(errorsOnly_);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(table_);
  split->addWidget(detail_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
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
    const QScrollBar* bar = table_->verticalScrollBar();
    followEnd_ = bar->value() == bar->maximum();
  });
  connect(filter_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (followEnd_) table_->scrollToBottom();
  });
  connect(search_, &QLineEdit::textChanged, filter_, &SessionFilter::SetQuery);
  connect(errorsOnly_, &QCheckBox::toggled, filter_, &SessionFilter::SetErrorsOnly);
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowDetail(); });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  connect(copy_, &QPushButton::clicked, this, &SessionWindow::CopyRows);
  connect(save_, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, Ui("Salvar como roteiro"), QString(),
                                                      Ui("Roteiros (*.ecf);;Todos os arquivos (*)"));
    if (path.isEmpty()) return;
    if (const QString error = SaveAsScript(path); !error.isEmpty()) vcl::ShowMessage(this, error);
  });
  connect(resend_, &QPushButton::clicked, this, &SessionWindow::SendAgain);
  connect(open_, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, Ui("Abrir diário"), QString(),
                                                      Ui("Diários (*.ecf);;Todos os arquivos (*)"));
    if (path.isEmpty()) return;
    if (const QString error = OpenJournal(path); !error.isEmpty()) vcl::ShowMessage(this, error);
  });
  connect(back_, &QPushButton::clicked, this, &SessionWindow::ShowSession);
  UpdateActions();
}

void SessionWindow::Add(ecf::script::JournalRow row) { session_->Add(std::move(row)); }

QString SessionWindow::OpenJournal(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Ui("Não foi possível abrir %1: %2").arg(path, file.errorString());
  if (file.size() > kMaxOpenedJournalBytes) return Ui("%1 passa de 64 MiB; não é um diário").arg(path);
  const QByteArray text = file.read(kMaxOpenedJournalBytes + 1);
  opened_->Replace(ecf::script::ReadJournal(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                           kMaxSessionRows));
  shown_ = opened_;
  filter_->setSourceModel(opened_);
  source_->setText(Ui("%1 (somente leitura)").arg(path));
  back_->show();
  ShowDetail();
  UpdateActions();
  return {};
}

void SessionWindow::ShowSession() {
  shown_ = session_;
  filter_->setSourceModel(session_);
  source_->setText(Ui("Sessão atual"));
  back_->hide();
  ShowDetail();
  UpdateActions();
}

std::vector<ecf::script::JournalRow> SessionWindow::SelectedRows() const {
  std::set<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    rows.insert(filter_->mapToSource(index).row());
  std::vector<ecf::script::JournalRow> selected;
  for (int row : rows) selected.push_back(shown_->Row(row));
  return selected;
}

QString SessionWindow::DetailText() const { return detail_->toPlainText(); }

void SessionWindow::ShowDetail() {
  const QModelIndex current = table_->selectionModel()->currentIndex();
  if (!current.isValid()) {
    detail_->clear();
    return;
  }
  detail_->setPlainText(FromUtf8(Detail(shown_->Row(filter_->mapToSource(current).row()))));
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
  if (selected.empty()) return;
  QApplication::clipboard()->setText(FromUtf8(ecf::script::ScriptOf(selected, "provex")));
}

QString SessionWindow::SaveAsScript(const QString& path) {
  std::vector<ecf::script::JournalRow> rows = SelectedRows();
  if (rows.empty())
    for (int row = 0; row < filter_->rowCount(); ++row) rows.push_back(shown_->Row(filter_->mapToSource(filter_->index(row, 0)).row()));
  QSaveFile file(path);
  const std::string text = ecf::script::ScriptOf(rows, "provex");
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !file.commit())
    return Ui("Não foi possível gravar %1: %2").arg(path, file.errorString());
  return {};
}

void SessionWindow::SendAgain() {
  const std::vector<ecf::script::JournalRow> selected = SelectedRows();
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
    if (vcl::ShowMessage(this, request) != vcl::MessageAnswer::Yes) return;
  }
  emit SendAgainRequested(row.command);
}

void SessionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Opened, it shows the newest row in detail.
  shown_->Flush();
  if (!table_->selectionModel()->currentIndex().isValid() && filter_->rowCount() > 0) {
    table_->selectRow(filter_->rowCount() - 1);
    table_->scrollToBottom();
  }
  table_->setFocus(Qt::OtherFocusReason);
}

void SessionWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace bench
