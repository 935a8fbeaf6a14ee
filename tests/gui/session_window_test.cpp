// "Diário da sessão": every exchange and capture of the bench becomes a row
// as it ends, the selected one in detail (fields and bytes), a search and
// "só erros", rows saved as a script that `ecfctl run` replays, and a row
// sent again through the open port, a fiscal command only when the user
// says so.
#include <sys/stat.h>

#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include "bench/journal.h"
#include "bench/session_model.h"
#include "bench/session_window.h"
#include "script/session_view.h"
#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"
#include "tests/gui/bench_fixture.h"

namespace benchtest {
namespace {

class Session : public BenchWindow {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));  // where a capture's file goes
    BenchWindow::SetUp();
  }
  void TearDown() override {
    BenchWindow::TearDown();
    QDir::setCurrent(previousDir);
  }

  bench::SessionWindow& Diario() const { return *form->Diario(); }
  bench::SessionModel& Rows() const { return Diario().Model(); }
  // Presses "&Executa" and waits for the row the exchange makes.
  void ExecuteAndWaitForRow() {
    QSignalSpy added(&Rows(), &QAbstractItemModel::rowsInserted);
    PressExecuta();
    ASSERT_TRUE(added.wait(5000));
  }
  QString Cell(int row, int column) const { return Diario().Filter().index(row, column).data().toString(); }
  QStringList Column(int column) const {
    QStringList cells;
    for (int row = 0; row < Diario().Filter().rowCount(); ++row) cells << Cell(row, column);
    return cells;
  }
  void SelectRow(int row) { Diario().Table()->selectRow(row); }

  QTemporaryDir dir;
  QString previousDir;
};

using Col = bench::SessionModel::Column;

TEST_F(Session, RowsArriveAsExchangesAndCapturesEnd) {
  OpenPort(1);
  Select("TAVO");
  Find<QRadioButton>("Tavo1")->click();
  ExecuteAndWaitForRow();  // a reading, whole
  Select("Esc17");
  ExecuteAndWaitForRow();  // the coupon opens
  ExecuteAndWaitForRow();  // it is open already: an error reply
  ecf::emu::Faults silent;
  silent.silent = true;
  printer.SetFaults(silent);
  ExecuteAndWaitForRow();

  ASSERT_EQ(Rows().rowCount(), 4);
  EXPECT_EQ(Column(Col::kCommand),
            (QStringList{"Captura 13", "17 Abrir cupom fiscal", "17 Abrir cupom fiscal", "17 Abrir cupom fiscal"}));
  const QStringList status = Column(Col::kStatus);
  EXPECT_TRUE(status[0].endsWith(" linhas")) << status[0].toStdString();
  EXPECT_EQ(status[1], "sucesso");
  EXPECT_EQ(status[2], "erro -0003: Cupom aberto");
  EXPECT_EQ(status[3], "sem resposta");
  EXPECT_EQ(Column(Col::kPort), QStringList(4, "Com1"));
  EXPECT_EQ(Cell(1, Col::kSent), "ESC.17                    }");
  EXPECT_TRUE(QRegularExpression("^10:20:30\\.\\d{3}$").match(Cell(1, Col::kTime)).hasMatch())
      << Cell(1, Col::kTime).toStdString();
  EXPECT_TRUE(Cell(0, Col::kReply).endsWith("14122023.KLV")) << Cell(0, Col::kReply).toStdString();
  // What went wrong stands out by colour and by an icon, and says so to a reader.
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    const bool trouble = row >= 2;
    const QModelIndex cell = Diario().Filter().index(row, Col::kStatus);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).isValid(), trouble);
    EXPECT_EQ(cell.data(Qt::DecorationRole).isValid(), trouble);
    EXPECT_EQ(cell.data(Qt::AccessibleTextRole).toString().startsWith("falha: "), trouble);
  }
  // The window was never asked for: it stays closed.
  EXPECT_FALSE(Diario().isVisible());
}

TEST_F(Session, TheDetailShowsTheExchangeByteForByte) {
  OpenPort(1);
  Select("Esc17");
  ExecuteAndWaitForRow();
  FillSale();
  ExecuteAndWaitForRow();
  SelectRow(1);
  const QString detail = Diario().DetailText();
  const std::string sent = form->CommandText();
  ASSERT_EQ(Rows().Row(1).command, sent);
  EXPECT_TRUE(detail.contains("01 Registrar item vendido\n")) << detail.toStdString();
  EXPECT_TRUE(detail.contains(QString::fromUtf8("Enviado em hex (%1 bytes):\n").arg(sent.size())))
      << detail.toStdString();
  // The first line of the command in hex, and the reply whole.
  EXPECT_TRUE(detail.contains("0000  1b 2e 30 31 31 32 33 20  20 20 20 20 20 20 20 20  ..01123         \n"))
      << detail.toStdString();
  EXPECT_TRUE(detail.contains(QString::fromUtf8("CAFÉ"))) << detail.toStdString();
  EXPECT_TRUE(detail.contains(QString::fromStdString("Resposta em hex (" + std::to_string(form->LastReply().size()) +
                                                     " bytes):\n" + ecf::script::HexView(form->LastReply()))))
      << detail.toStdString();
  EXPECT_TRUE(detail.contains(QString::fromUtf8("situação        + sucesso\n"))) << detail.toStdString();
}

TEST_F(Session, SearchAndErrorsOnly) {
  OpenPort(1);
  Select("Esc17");
  ExecuteAndWaitForRow();
  FillSale();
  ExecuteAndWaitForRow();
  Select("Esc17");
  ExecuteAndWaitForRow();  // an error: the coupon is open

  auto* search = Diario().findChild<QLineEdit*>("Busca");
  auto* errorsOnly = Diario().findChild<QCheckBox*>("SoErros");
  ASSERT_TRUE(search && errorsOnly);
  struct Case {
    const char* query;
    bool errors;
    QStringList commands;
  };
  const QString open = "17 Abrir cupom fiscal", sale = "01 Registrar item vendido";
  const Case cases[] = {
      {"", false, {open, sale, open}},
      {"17", false, {open, open}},
      {"Esc.01", false, {sale}},
      {"café", false, {sale}},
      {"cupom aberto", false, {open}},
      {"", true, {open}},
      {"01", true, {}},
      {"nada disso", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    search->setText(QString::fromUtf8(c.query));
    errorsOnly->setChecked(c.errors);
    EXPECT_EQ(Column(Col::kCommand), c.commands);
  }
}

TEST_F(Session, SavedRowsReplayWithEcfctlRun) {
  OpenPort(1);
  Select("Esc17");
  ExecuteAndWaitForRow();
  FillSale();
  ExecuteAndWaitForRow();
  Select("Esc17");
  ExecuteAndWaitForRow();
  Diario().Table()->selectAll();
  const QString path = dir.filePath("roteiro.ecf");
  ASSERT_EQ(Diario().SaveAsScript(path), QString());
  const ecf::test::EcfctlRun replay = ecf::test::RunEcfctl({"run", "--emulate", "--timeout", "2", path.toStdString()});
  EXPECT_EQ(replay.exitCode, 0) << ecf::test::ReadFile(path.toStdString()) << replay.out << replay.err;
  EXPECT_NE(replay.out.find("3 passed, 0 failed\n"), std::string::npos) << replay.out;
  // Copied, the rows are the same text.
  Diario().CopyRows();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), ecf::test::ReadFile(path.toStdString()));
}

// An earlier day's journal read into the list, read only; back to the
// session's own rows; a file that is no journal said so, the list kept.
TEST_F(Session, AnEarlierJournalIsReadOnly) {
  const QString path = dir.filePath("ontem.ecf");
  bench::Journal journal(path);
  form->SetJournal(&journal);
  OpenPort(1);
  Select("Esc17");
  ExecuteAndWaitForRow();
  ExecuteAndWaitForRow();
  Select("Esc23");
  ExecuteAndWaitForRow();
  form->SetJournal(nullptr);
  ExecuteAndWaitForRow();  // the session's fourth row, in no file

  ASSERT_EQ(Diario().OpenJournal(path), QString());
  EXPECT_EQ(Column(Col::kCommand),
            (QStringList{"17 Abrir cupom fiscal", "17 Abrir cupom fiscal", "23 Status da impressora"}));
  EXPECT_EQ(Column(Col::kStatus)[1], "erro -0003: Cupom aberto");
  SelectRow(0);
  EXPECT_FALSE(Diario().findChild<QPushButton*>("BtEnviarDeNovo")->isEnabled());
  Diario().SendAgain();
  EXPECT_EQ(printer.Received().size(), 4u);  // nothing sent from a journal read back

  auto* back = Diario().findChild<QPushButton*>("BtVoltar");
  ASSERT_TRUE(back);
  back->click();
  EXPECT_EQ(Rows().rowCount(), 4);

  const QString pipe = dir.filePath("fila");
  ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
  for (const QString& bad : {dir.path(), dir.filePath("nenhum.ecf"), pipe}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_FALSE(Diario().OpenJournal(bad).isEmpty());
    EXPECT_EQ(Rows().rowCount(), 4);
  }
}

TEST_F(Session, SendAgainAsksBeforeAFiscalCommandAndSendsNothingOnNo) {
  OpenPort(1);
  Select("Esc23");  // printer status: nothing fiscal
  ExecuteAndWaitForRow();
  Select("Esc17");
  ExecuteAndWaitForRow();
  const std::size_t sent = printer.Received().size();

  messages.SetAnswer(vcl::MessageAnswer::No);
  SelectRow(1);
  Diario().SendAgain();
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].buttons, vcl::MessageButtons::YesNo);
  EXPECT_TRUE(messages.Requests()[0].text.contains("17 Abrir cupom fiscal"))
      << messages.Texts().join("|").toStdString();
  EXPECT_EQ(printer.Received().size(), sent);

  messages.Clear();
  messages.SetAnswer(vcl::MessageAnswer::Yes);
  Diario().SendAgain();
  ASSERT_EQ(printer.Received().size(), sent + 1);
  EXPECT_EQ(printer.Received().back(), Rows().Row(1).command);

  // A command that changes nothing fiscal goes without a question.
  messages.Clear();
  SelectRow(0);
  Diario().SendAgain();
  EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().join("|").toStdString();
  ASSERT_EQ(printer.Received().size(), sent + 2);
  EXPECT_EQ(printer.Received().back(), Rows().Row(0).command);
}

// The list holds the session's last rows, handed to the view in batches;
// a filter follows the rows as they come and as the oldest go.
TEST(SessionRows, BatchedBoundedAndFilteredAsTheyCome) {
  bench::SessionModel model;
  bench::SessionFilter filter;
  filter.setSourceModel(&model);
  filter.SetErrorsOnly(true);
  auto row = [](int i) {
    ecf::script::JournalRow r;
    r.command = kEsc + ".23}";
    r.result = {ecf::script::ExchangeResult::Outcome::Reply, i % 10 == 0 ? ".-0001}" : ".+0000}", ""};
    r.ms = i;
    return r;
  };
  QSignalSpy batches(&model, &QAbstractItemModel::rowsInserted);
  for (int i = 0; i < static_cast<int>(bench::kMaxSessionRows); ++i) model.Add(row(i));
  EXPECT_EQ(model.rowCount(), 0);  // not yet: at the next pace
  ASSERT_TRUE(batches.wait(5000));
  EXPECT_EQ(batches.count(), 1);
  EXPECT_EQ(model.rowCount(), static_cast<int>(bench::kMaxSessionRows));
  EXPECT_EQ(filter.rowCount(), 1000);

  for (int i = 0; i < 5; ++i) model.Add(row(static_cast<int>(bench::kMaxSessionRows) + i));
  model.Flush();
  ASSERT_EQ(model.rowCount(), static_cast<int>(bench::kMaxSessionRows));
  EXPECT_EQ(model.Row(0).ms, 5);  // the five oldest let go
  ASSERT_EQ(filter.rowCount(), 1000);
  const QModelIndex first = filter.mapToSource(filter.index(0, 0));
  EXPECT_EQ(first.row(), 5);
  EXPECT_EQ(model.Row(first.row()).ms, 10);
  EXPECT_EQ(model.Row(filter.mapToSource(filter.index(999, 0)).row()).ms, 10000);
  EXPECT_EQ(filter.mapFromSource(model.index(5, 2)), filter.index(0, 2));
  EXPECT_FALSE(filter.mapFromSource(model.index(6, 0)).isValid());  // a success, filtered out

  filter.SetErrorsOnly(false);
  filter.SetQuery("Esc.23");
  EXPECT_EQ(filter.rowCount(), static_cast<int>(bench::kMaxSessionRows));
}

}  // namespace
}  // namespace benchtest
