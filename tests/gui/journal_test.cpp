// provex's journal: every exchange of "&Executa" written as it ends, in the
// script format, so that `ecfctl run` replays a session against a fresh
// emulated printer with every step passing; a journal that cannot be
// written says so once in the status bar and holds nothing up.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/command_line.h"
#include "bench/journal.h"
#include "commands/catalogue.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/status_bar.h"
#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"
#include "tests/gui/bench_fixture.h"

namespace benchtest {
namespace {

class JournalWindow : public BenchWindow {
 protected:
  void Sell() {
    FillSale();
    PressExecuta();
  }
  QString StatusHint() const { return Find<vcl::StatusBar>("ECFBarra")->PanelText(2); }
  QTemporaryDir dir;
};

TEST_F(JournalWindow, SessionReplaysWithEcfctlRun) {
  ecf::test::EmulatorOnPty printerOnPty;
  ASSERT_TRUE(printerOnPty.started) << printerOnPty.front.Error();
  ecf::serial::PortMap ports;
  ports.MapAll(printerOnPty.Device());
  ecf::serkalvo::SerkalvoLink serial(ports);
  Open(serial);
  const QString path = dir.filePath("session.ecf");
  bench::Journal journal(path);
  form->SetJournal(&journal);

  Find<QRadioButton>("Com2")->click();
  Select("Esc17");
  PressExecuta();
  Sell();
  Find<QRadioButton>("RadioButton1")->click();  // Xon/Xoff from here on
  Select("Esc10");
  Type("EdCodigo10", "01");
  Type("EdValor10", "700");
  QTest::mouseClick(Find("BtAplica10"), Qt::LeftButton);
  PressExecuta();
  Select("Esc12");
  Find<QCheckBox>("CB_12")->click();
  PressExecuta();
  PressExecuta();  // no coupon to close now: an error reply, journalled as one
  ASSERT_EQ(printerOnPty.Log().size(), 5u);

  const std::string text = ecf::test::ReadFile(path.toStdString());
  EXPECT_NE(text.find("port 2\nhandshake dsr\n# 2023-12-14 10:20:30."), std::string::npos) << text;
  EXPECT_NE(text.find("Com2 " + printerOnPty.Device() + " DSR/DTS"), std::string::npos) << text;
  EXPECT_NE(text.find("CAFÉ"), std::string::npos) << text;
  EXPECT_NE(text.find("handshake xon\n"), std::string::npos) << text;
  EXPECT_NE(text.find("expect -0004\n"), std::string::npos) << text;
  EXPECT_EQ(StatusHint().indexOf(QStringLiteral("diário")), -1);

  const ecf::test::EcfctlRun replay = ecf::test::RunEcfctl({"run", "--emulate", "--timeout", "2", path.toStdString()});
  EXPECT_EQ(replay.exitCode, 0) << text << replay.out << replay.err;
  EXPECT_NE(replay.out.find("5 passed, 0 failed\n"), std::string::npos) << replay.out;
}

// Where the exchanges go: the status bar names the journal's file from the
// start until something else takes its place (for a few seconds at most),
// the About box whenever it opens.
TEST_F(JournalWindow, TheJournalIsNamedAtStartAndInTheAboutBox) {
  const QString path = dir.filePath("dia.ecf");
  bench::Journal journal(path);
  form->SetJournal(&journal);
  EXPECT_EQ(StatusHint(), QString::fromUtf8("Diário: ") + path);
  Select("Esc23");
  EXPECT_EQ(StatusHint().toStdString(), ecf::Utf8FromCp1252(ecf::Lookup(23)->hint));

  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "a journal" : "none");
    if (!kept) form->SetJournal(nullptr);
    QString shown, tip;
    QTimer::singleShot(0, [&] {
      QWidget* about = QApplication::activeModalWidget();
      ASSERT_NE(about, nullptr);
      const auto* line = about->findChild<QLabel*>("LDiario");
      ASSERT_NE(line, nullptr);
      shown = line->text();
      tip = line->toolTip();
      about->close();
    });
    QTest::mouseClick(Find("BtKalvo"), Qt::LeftButton);
    if (kept) {
      EXPECT_EQ(tip, QString::fromUtf8("Diário: ") + path);
      EXPECT_TRUE(shown.endsWith(QStringLiteral("dia.ecf"))) << shown.toStdString();
    } else {
      EXPECT_EQ(shown, QString::fromUtf8("Diário: nenhum (--no-journal)"));
    }
  }
}

TEST_F(JournalWindow, DailyFileInTheDataFolder) {
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
  bench::Journal journal;
  if (previous.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", previous);
  EXPECT_EQ(journal.Path(), dir.filePath("talonex/journal/2023-12-14.ecf"));
  form->SetJournal(&journal);
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);
  Select("Esc17");
  PressExecuta();
  const std::string text = ecf::test::ReadFile(journal.Path().toStdString());
  EXPECT_NE(text.find("raw \\e.17                    }\nexpect +0000\n"), std::string::npos) << text;
}

TEST_F(JournalWindow, UnwritableJournalIsToldOnceAndStopsNothing) {
  const QString blocker = dir.filePath("a-file");
  QFile(blocker).open(QIODevice::WriteOnly);
  bench::Journal journal(blocker + "/journal.ecf");
  form->SetJournal(&journal);
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);
  Select("Esc17");
  PressExecuta();
  const QString told = StatusHint();
  EXPECT_TRUE(told.startsWith(QStringLiteral("Não foi possível gravar o diário: "))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("a-file"))) << told.toStdString();
  EXPECT_TRUE(messages.Requests().empty());
  Sell();
  EXPECT_EQ(printer.Received().size(), 2u);  // both exchanges went out
  EXPECT_TRUE(printer.CouponOpen());
  // Told once: the hint of the command chosen since stays.
  EXPECT_FALSE(StatusHint().contains(QStringLiteral("diário"))) << StatusHint().toStdString();
  EXPECT_FALSE(journal.LastError().isEmpty());
}

// What the capture hands over: its step with the lines when the reading
// came whole, a comment out of a replay when it did not.
TEST_F(JournalWindow, CapturesAsTheirSteps) {
  bench::Journal journal(dir.filePath("captures.ecf"));
  ecf::emu::InProcessSerialLink link(printer);
  ecf::capture::CaptureOutcome whole;
  whole.lines = 43;
  whole.filePath = dir.filePath("14122023.KLV").toStdString();
  whole.fileKept = true;
  using ecf::capture::ReadingKind;
  EXPECT_EQ(journal.Write(bench::CaptureEntry(link, 1, ecf::HandshakeMode::DsrDts,
                                              {ReadingKind::ByReductions, "0001", "0040"}, whole, 120)),
            QString());
  ecf::capture::CaptureOutcome stopped = whole;
  stopped.ending = ecf::capture::Ending::Stopped;
  stopped.lines = 7;
  EXPECT_EQ(journal.Write(bench::CaptureEntry(link, 1, ecf::HandshakeMode::DsrDts,
                                              {ReadingKind::ByDates, "011223", "141223"}, stopped, 80)),
            QString());
  const std::string text = ecf::test::ReadFile(journal.Path().toStdString());
  EXPECT_NE(text.find("gravada em " + whole.filePath + "\ncapture 15 0001 0040 lines 43\n"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("leitura interrompida (") + stopped.Rule().message), std::string::npos) << text;
  EXPECT_NE(text.find("\n# capture 16 011223 141223\n"), std::string::npos) << text;
}

TEST(ProvexJournalOptions, JournalFileOrNone) {
  EXPECT_TRUE(bench::ParseCommandLine({}).journal);
  EXPECT_FALSE(bench::ParseCommandLine({"--emulate", "--no-journal"}).journal);
  EXPECT_EQ(bench::ParseCommandLine({"--journal", "/tmp/j.ecf", "--emulate"}).journalFile, "/tmp/j.ecf");
  EXPECT_EQ(bench::ParseCommandLine({"--journal=/tmp/k.ecf"}).journalFile, "/tmp/k.ecf");
  EXPECT_EQ(bench::ParseCommandLine({"--journal"}).action, bench::CommandLine::Action::Error);
  EXPECT_NE(bench::UsageText().find("--no-journal"), std::string::npos);
}

}  // namespace
}  // namespace benchtest
