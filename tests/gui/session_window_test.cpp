// "Diário da sessão": every exchange and capture of the bench becomes a row
// as it ends, the selected one in detail (fields and bytes), a search and
// "só erros", rows saved as a script that `ecfctl run` replays, and a row
// sent again through the open port, a fiscal command only when the user
// says so.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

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
  QString Cell(int row, int column) const {
    return Diario().Filter().index(row, column).data().toString();
  }
  QStringList Column(int column) const {
    QStringList cells;
    for (int row = 0; row < Diario().Filter().rowCount(); ++row) cells << Cell(row, column);
    return cells;
  }
  void SelectRow(int row) { Diario().Table()->selectRow(row); }
  void Sell() {
    Select("Esc01");
    Type("EdCodigo", "123");
    Type("EdQtde", "2");
    Type("EdUnitario", "350");
    Type("EdTotal", "700");
    Type("EdDescricao", QString::fromUtf8("CAFÉ"));
    Type("EdTributacao", "T01");
  }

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
  EXPECT_EQ(Column(Col::kCommand), (QStringList{"Captura 13", "17 Abrir cupom fiscal", "17 Abrir cupom fiscal",
                                                 "17 Abrir cupom fiscal"}));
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
  Sell();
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
  EXPECT_TRUE(detail.contains(QString::fromUtf8("situação  + sucesso\n"))) << detail.toStdString();
}

TEST_F(Session, SearchAndErrorsOnly) {
  OpenPort(1);
  Select("Esc17");
  ExecuteAndWaitForRow();
  Sell();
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
      {"", false, {open, sale, open}},     {"17", false, {open, open}},
      {"Esc.01", false, {sale}},           {"café", false, {sale}},
      {"cupom aberto", false, {open}},     {"", true, {open}},
      {"01", true, {}},                    {"nada disso", false, {}},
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
  Sell();
  ExecuteAndWaitForRow();
  Select("Esc17");
  ExecuteAndWaitForRow();
  Diario().Table()->selectAll();
  const QString path = dir.filePath("roteiro.ecf");
  ASSERT_EQ(Diario().SaveAsScript(path), QString());
  const ecf::test::EcfctlRun replay = ecf::test::RunEcfctl({"run", "--emulate", "--timeout", "2", path.toStdString()});
  EXPECT_EQ(replay.exitCode, 0) << ecf::test::ReadFile(path.toStdString()) << replay.out << replay.err;
  EXPECT_NE(replay.out.find("3 passed, 0 failed\n"), std::string::npos) << replay.out;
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
  EXPECT_TRUE(messages.Requests()[0].text.contains("17 Abrir cupom fiscal")) << messages.Texts().join("|").toStdString();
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

}  // namespace
}  // namespace benchtest
