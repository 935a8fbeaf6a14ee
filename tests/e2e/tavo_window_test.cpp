// The capture tool's window on the offscreen platform: its look, what "OK"
// takes from it (port, reading type, range), "Cancela", the messages, and a
// capture driven from the window against the emulated printer, in process
// and on a pseudo-terminal (Esc in the log, the close box in mid-reading).
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "capture_tool/capture_messages.h"
#include <QTimer>
#include <algorithm>

#include "capture_tool/capture_messages.h"
#include "capture_tool/form_tavo.h"
#include "emulator/fronts.h"
#include "platform/klvecf/klvecf_link.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"
#include "tests/e2e/emulator_on_pty.h"

namespace {

using ecf::test::ReadFile;

// The emulated printer in process, with the OpenLink calls on record and a
// port that can be made to fail.
class RecordingLink : public ecf::emu::InProcessPrinterLink {
 public:
  explicit RecordingLink(ecf::emu::EmulatedPrinter& printer) : InProcessPrinterLink(printer) {}
  std::int32_t OpenLink(std::int32_t port, std::int32_t timeout, std::int32_t a, std::int32_t b) override {
    opened.push_back({port, timeout});
    if (failOpen) return 2;
    return InProcessPrinterLink::OpenLink(port, timeout, a, b);
  }
  std::vector<std::pair<int, int>> opened;
  bool failOpen = false;
};

template <typename T>
T* Find(QWidget& form, const char* name) {
  T* widget = form.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

QStringList MemoLines(TFormTavo& form) {
  return Find<QPlainTextEdit>(form, "MemoTavo")->toPlainText().split(QLatin1Char('\n'));
}

class TavoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(drive.isValid());
    form = std::make_unique<TFormTavo>(link);
    form->SetDriveDir(drive.path().toStdString());
    form->show();
  }

  std::string FileOnDrive(const char* name) const {
    return ReadFile(drive.filePath(QString::fromLatin1(name)).toStdString());
  }
  bool OnDrive(const char* name) const { return QFile::exists(drive.filePath(QString::fromLatin1(name))); }

  void Type(const char* edit, const char* text) {
    auto* box = Find<vcl::MaskedEdit>(*form, edit);
    box->setFocus();
    box->setCursorPosition(0);
    QTest::keyClicks(box, QString::fromLatin1(text));
  }

  vcl::MessageRecorder messages;
  QTemporaryDir drive;
  ecf::emu::EmulatedPrinter printer;
  RecordingLink link{printer};
  std::unique_ptr<TFormTavo> form;
};

TEST_F(TavoWindow, LooksAsDesigned) {
  EXPECT_EQ(form->objectName(), "FormTavo");
  EXPECT_EQ(form->windowTitle(), "TAVO - 2001");
  EXPECT_EQ(form->size(), QSize(382, 258));

  const QColor navy(0, 0, 128), purple(128, 0, 128), maroon(128, 0, 0);
  const struct {
    const char* name;
    const char* text;
  } labels[] = {{"Label1", "Selecione a Porta Serial:"},
                {"Label2", "Tipo de Leitura:"},
                {"Inicial", "Redução Inicial"},
                {"Final", "Redução Final"}};
  for (const auto& l : labels) {
    auto* label = Find<QLabel>(*form, l.name);
    EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), navy) << l.name;
    EXPECT_TRUE(label->font().bold()) << l.name;
    EXPECT_TRUE(label->isVisible()) << l.name;
  }
  auto* panel2 = Find<vcl::BevelPanel>(*form, "Panel2");
  for (int i = 1; i <= 4; ++i) {
    auto* com = Find<QRadioButton>(*form, QStringLiteral("Com%1").arg(i).toLatin1().constData());
    EXPECT_EQ(com->text(), QStringLiteral("Com%1").arg(i));
    EXPECT_EQ(com->parentWidget(), panel2);
    EXPECT_EQ(com->property("Tag").toInt(), i);
    EXPECT_EQ(com->palette().color(QPalette::WindowText), purple);
    EXPECT_TRUE(com->font().bold());
    EXPECT_EQ(com->isChecked(), i == 1);
  }
  auto* reducao = Find<QRadioButton>(*form, "Reducao");
  auto* data = Find<QRadioButton>(*form, "Data");
  EXPECT_EQ(reducao->text(), "Por Redução");
  EXPECT_EQ(data->text(), "Por Data");
  EXPECT_TRUE(reducao->isChecked());
  EXPECT_FALSE(data->isChecked());
  EXPECT_EQ(reducao->parentWidget(), Find<vcl::BevelPanel>(*form, "Panel3"));
  for (const char* name : {"EdInicial", "EdFinal"}) {
    auto* edit = Find<vcl::MaskedEdit>(*form, name);
    EXPECT_EQ(edit->EditMask(), "9999;0; ");
    EXPECT_TRUE(edit->Text().isEmpty());
    EXPECT_EQ(edit->palette().color(QPalette::Text), maroon);
    EXPECT_TRUE(edit->font().bold());
  }
  auto* timeOut = Find<vcl::MaskedEdit>(*form, "meTimeOut");
  EXPECT_FALSE(timeOut->isVisible());
  EXPECT_FALSE(Find<QLabel>(*form, "Label3")->isVisible());
  EXPECT_EQ(timeOut->EditMask(), "!99;1;_");
  EXPECT_EQ(timeOut->Text(), "05");
  auto* ok = Find<QPushButton>(*form, "BtOk");
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(ok->icon().isNull());
  EXPECT_EQ(Find<QPushButton>(*form, "BtCancela")->text(), "Cancela");

  auto* memo = Find<QPlainTextEdit>(*form, "MemoTavo");
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->geometry(), QRect(0, 257, 382, 1));
  EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::black));
  EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::white));
  EXPECT_EQ(memo->font().family(), "Courier New");
  EXPECT_EQ(memo->font().pointSize(), 10);
  EXPECT_EQ(MemoLines(*form), QStringList{QString()});  // one empty line
  EXPECT_EQ(Find<vcl::BevelPanel>(*form, "Panel1")->geometry(), QRect(0, 0, 382, 257));
}

TEST_F(TavoWindow, DateRadioSwitchesBothRangeMasksAndBack) {
  QTest::mouseClick(Find<QRadioButton>(*form, "Data"), Qt::LeftButton);
  for (const char* name : {"EdInicial", "EdFinal"})
    EXPECT_EQ(Find<vcl::MaskedEdit>(*form, name)->EditMask(), "99/99/99;0; ");
  Type("EdInicial", "010223");
  EXPECT_EQ(Find<vcl::MaskedEdit>(*form, "EdInicial")->displayText(), "01/02/23");
  EXPECT_EQ(Find<vcl::MaskedEdit>(*form, "EdInicial")->Text(), "010223");
  // The labels keep saying "Redução" whatever the type.
  EXPECT_EQ(Find<QLabel>(*form, "Inicial")->text(), "Redução Inicial");
  QTest::mouseClick(Find<QRadioButton>(*form, "Reducao"), Qt::LeftButton);
  for (const char* name : {"EdInicial", "EdFinal"})
    EXPECT_EQ(Find<vcl::MaskedEdit>(*form, name)->EditMask(), "9999;0; ");
}

// "Por Data" clicked and Enter pressed at once, with the focus still on the
// radio and after another activation of the window: a reading by dates,
// since the type comes from the checked radio when "OK" is pressed.
TEST_F(TavoWindow, EnterRightAfterChoosingPorDataRunsADateReading) {
  const QDate today = QDate::currentDate();
  const std::string from = today.addDays(-5).toString(QStringLiteral("ddMMyy")).toStdString();
  const std::string to = today.addDays(-3).toString(QStringLiteral("ddMMyy")).toStdString();
  auto* data = Find<QRadioButton>(*form, "Data");
  QTest::mouseClick(data, Qt::LeftButton);
  Type("EdInicial", from.c_str());
  Type("EdFinal", to.c_str());
  data->setFocus();
  form->FormActivate();

  QTest::keyClick(data, Qt::Key_Return);

  ASSERT_FALSE(printer.Received().empty());
  EXPECT_EQ(printer.Received().front(), ecf::CaptureByDates(from, to));
  EXPECT_TRUE(OnDrive("LEITURA.MFD"));
  EXPECT_FALSE(OnDrive("LEITURA.MFR"));
  EXPECT_EQ(form->ExitCode(), 0);
  EXPECT_FALSE(form->isVisible());  // the tool ends after the capture
  EXPECT_TRUE(messages.Requests().empty());
}

// Enter presses "OK" while the focus is still in the end box: its text counts.
TEST_F(TavoWindow, EnterInTheEndBoxTakesBothBoxesAsTheyStandWithPaddedReductions) {
  Type("EdInicial", "1");
  Type("EdFinal", "3");
  QTest::keyClick(Find<vcl::MaskedEdit>(*form, "EdFinal"), Qt::Key_Return);

  ASSERT_FALSE(printer.Received().empty());
  EXPECT_EQ(printer.Received().front(), ecf::CaptureByReductions("0001", "0003"));
  ASSERT_EQ(link.opened.size(), 1u);
  EXPECT_EQ(link.opened[0], (std::pair<int, int>{1, 5}));
  // The memo holds the file's lines, then two empty lines and the closing line.
  const tavo::CaptureResult& result = form->LastResult();
  QString file = QString::fromStdString(ecf::Utf8FromCp1252(FileOnDrive("LEITURA.MFR")));
  ASSERT_TRUE(file.endsWith(QStringLiteral("\r\n")));
  file.chop(2);
  QStringList expected = file.split(QStringLiteral("\r\n"));
  EXPECT_EQ(static_cast<std::size_t>(expected.size()), result.lines);
  expected << QString() << QString()
           << QString::fromStdString(tavo::kClosingLineLead + result.filePath + tavo::kClosingLineTail);
  EXPECT_EQ(MemoLines(*form), expected);
}

// Closing the window ends the program's event loop with the exit status,
// whatever kind of window the platform makes of it.
TEST_F(TavoWindow, TheWindowClosingEndsTheEventLoopWithTheExitStatus) {
  Type("EdInicial", "1");
  Type("EdFinal", "3");
  QTimer::singleShot(0, form.get(), [this] { QTest::mouseClick(Find<QPushButton>(*form, "BtOk"), Qt::LeftButton); });
  QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(99); });  // a bound, never reached when all is well
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(TavoWindow, OkOpensThePortOfTheCheckedRadioWithTheHiddenTimeOut) {
  form->SetTimeoutSeconds(2);
  QTest::mouseClick(Find<QRadioButton>(*form, "Com3"), Qt::LeftButton);
  Type("EdInicial", "1");
  Type("EdFinal", "2");
  QTest::mouseClick(Find<QPushButton>(*form, "BtOk"), Qt::LeftButton);
  ASSERT_EQ(link.opened.size(), 1u);
  EXPECT_EQ(link.opened[0], (std::pair<int, int>{3, 2}));
}

// The window stays on its log, which says which port failed, until the user
// closes it; Esc closes it as the close box does.
TEST_F(TavoWindow, PortThatCannotBeOpenedLeavesTheWindowOnItsLogUntilEsc) {
  link.failOpen = true;
  Type("EdInicial", "1");
  Type("EdFinal", "3");
  QTest::mouseClick(Find<QPushButton>(*form, "BtOk"), Qt::LeftButton);

  EXPECT_EQ(messages.Texts(), QStringList{"Erro no acesso a porta."});
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(Find<vcl::BevelPanel>(*form, "Panel1")->isVisible());
  auto* memo = Find<QPlainTextEdit>(*form, "MemoTavo");
  EXPECT_EQ(memo->geometry(), QRect(0, 0, 382, 258));
  const QStringList lines = MemoLines(*form);
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QString());
  EXPECT_EQ(lines[1], QStringLiteral("Erro no acesso a porta."));
  EXPECT_EQ(lines[2], QStringLiteral("Com1"));
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_EQ(form->ExitCode(), 1);
  form->FormActivate();  // the return from the message box keeps the log on the whole window
  EXPECT_EQ(memo->geometry(), QRect(0, 0, 382, 258));
  QTest::keyClick(memo, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->ExitCode(), 1);
}

// A range with a frame character or of the wrong kind is refused in the
// window before anything is sent; the settings stay for the user to mend.
TEST_F(TavoWindow, RangeThatCannotBeSentIsRefusedWithTheSettingsInView) {
  Type("EdInicial", "5");
  QTest::mouseClick(Find<QPushButton>(*form, "BtOk"), Qt::LeftButton);  // no end
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_TRUE(messages.Requests()[0].text.startsWith(QString::fromUtf8(tavo::kBadRangeLead)));
  EXPECT_TRUE(Find<vcl::BevelPanel>(*form, "Panel1")->isVisible());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(link.opened.empty());
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_EQ(form->focusWidget(), Find<vcl::MaskedEdit>(*form, "EdFinal"));
}

TEST_F(TavoWindow, StartRefusedByThePrinterShowsItsTextAndEndsWithoutAFile) {
  Type("EdInicial", "0100");
  Type("EdFinal", "0001");
  QTest::mouseClick(Find<QPushButton>(*form, "BtOk"), Qt::LeftButton);
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].text, "Erro na Impressora");
  const QStringList memo = MemoLines(*form);
  ASSERT_EQ(memo.size(), 2);
  EXPECT_FALSE(memo[1].trimmed().isEmpty());  // the printer's own text
  EXPECT_TRUE(messages.Requests()[0].detail.startsWith(memo[1].trimmed()));
  EXPECT_EQ(printer.Received().back(), ecf::InterruptCommand());
  EXPECT_FALSE(OnDrive("LEITURA.MFR"));
  EXPECT_EQ(form->ExitCode(), 3);
  EXPECT_FALSE(form->isVisible());
}

// A drive that cannot take the file is found before the printer spends a
// reading on it.
TEST_F(TavoWindow, DriveThatCannotBeWrittenIsToldBeforeAnythingIsSent) {
  const QString notADirectory = drive.filePath(QStringLiteral("arquivo"));
  QFile file(notADirectory);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  form->SetDriveDir(notADirectory.toStdString());
  Type("EdInicial", "1");
  Type("EdFinal", "2");
  QTest::mouseClick(Find<QPushButton>(*form, "BtOk"), Qt::LeftButton);

  EXPECT_EQ(messages.Texts(), QStringList{"Erro no acesso a unidade"});
  EXPECT_TRUE(messages.Requests()[0].detail.contains(notADirectory));
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_EQ(form->ExitCode(), 4);
}

TEST_F(TavoWindow, CancelaOrEscBeforeACaptureClosesTheWindowAndSendsNothing) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Esc" : "Cancela");
    form = std::make_unique<TFormTavo>(link);
    form->show();
    if (byKey)
      QTest::keyClick(Find<QRadioButton>(*form, "Com1"), Qt::Key_Escape);
    else
      QTest::mouseClick(Find<QPushButton>(*form, "BtCancela"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->ExitCode(), 6);
    EXPECT_TRUE(link.opened.empty());
    EXPECT_TRUE(printer.Received().empty());
  }
}

// The window on the real serial link to the emulated printer on a
// pseudo-terminal; `onLine(n)` runs when the log has its nth reading line.
class TavoWindowOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(emulator.started) << emulator.front.Error();
    // Lines at 9600 baud come slower than the log's paint rate: each one
    // shows on its own.
    ecf::serial::PortMap ports;
    ports.Map(1, emulator.Device());
    link = std::make_unique<ecf::klvecf::KlvecfLink>(ports);
    form = std::make_unique<TFormTavo>(*link);
    form->SetDriveDir(drive.path().toStdString());
    form->show();
    auto* memo = Find<QPlainTextEdit>(*form, "MemoTavo");
    QObject::connect(memo, &QPlainTextEdit::blockCountChanged, memo, [this](int blocks) {
      if (onLine) onLine(blocks - 1);  // the leading empty line is no reading line
    });
  }

  void RunReading(const char* from, const char* to) {
    auto* start = Find<vcl::MaskedEdit>(*form, "EdInicial");
    auto* end = Find<vcl::MaskedEdit>(*form, "EdFinal");
    start->SetText(QString::fromLatin1(from));
    end->SetText(QString::fromLatin1(to));
    QTest::mouseClick(Find<QPushButton>(*form, "BtOk"), Qt::LeftButton);
  }

  std::string FileOnDrive() const { return ReadFile(drive.filePath(QStringLiteral("LEITURA.MFR")).toStdString()); }

  ecf::test::EmulatorOnPty emulator{{}, 9600};
  QTemporaryDir drive;
  vcl::MessageRecorder messages;
  std::unique_ptr<ecf::klvecf::KlvecfLink> link;
  std::unique_ptr<TFormTavo> form;
  std::function<void(int)> onLine;
};

// Esc typed in the log while the reading runs turns the following request
// into the interrupt; this printer ends the reading on it with its "]" reply,
// which closes the loop and is not saved.
TEST_F(TavoWindowOnPty, EscInTheLogInterruptsTheReadingAndSavesWhatCame) {
  auto* memo = Find<QPlainTextEdit>(*form, "MemoTavo");
  bool sent = false;
  onLine = [memo, &sent](int lines) {
    if (lines >= 3 && !sent) {
      sent = true;
      QCoreApplication::postEvent(memo,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27))));
    }
  };
  RunReading("0001", "0100");

  const std::string start = ecf::CaptureByReductions("0001", "0100");
  const std::vector<std::string> reference = ecf::test::ReferenceLines(*emulator.startState, start);
  const std::vector<std::string> log = emulator.Log();
  const auto requests = static_cast<std::size_t>(std::count(log.begin(), log.end(), "<ESC>.++}"));
  ASSERT_GE(requests, 2u);
  ASSERT_LT(requests + 1, reference.size());  // it did stop early
  EXPECT_EQ(FileOnDrive(), "\r\n" + ecf::test::Joined(reference, requests + 1));
  // Every request was a line request until the one interrupt.
  std::vector<std::string> wanted = {ecf::ShowEscape(start)};
  wanted.insert(wanted.end(), requests, "<ESC>.++}");
  wanted.push_back("<ESC>.41N}");
  EXPECT_EQ(log, wanted);
  EXPECT_EQ(form->LastResult().end, tavo::Ending::Stopped);
  EXPECT_EQ(form->ExitCode(), 5);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8("Leitura interrompida a pedido.")});
  EXPECT_FALSE(emulator.front.ReadingRunning());
}

// The close box in mid-reading does not lose the reading: it stops it as Esc
// does, and the window closes once the lines are saved.
TEST_F(TavoWindowOnPty, CloseBoxInMidReadingStopsTheReadingAndSavesFirst) {
  onLine = [this](int lines) {
    if (lines >= 2) form->close();
  };
  RunReading("0001", "0100");

  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->ExitCode(), 5);
  const std::string file = FileOnDrive();
  const std::string start = ecf::CaptureByReductions("0001", "0100");
  EXPECT_EQ(file.substr(0, 2 + ecf::test::Joined(ecf::test::ReferenceLines(*emulator.startState, start), 2).size()),
            "\r\n" + ecf::test::Joined(ecf::test::ReferenceLines(*emulator.startState, start), 2));
  EXPECT_EQ(emulator.Log().back(), "<ESC>.41N}");
}

}  // namespace
