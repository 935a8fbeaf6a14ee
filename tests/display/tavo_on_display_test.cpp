// tavo's window and provex's on a real (virtual) X display, where a tool
// window closing does not end the event loop by itself: every way the window
// closes ends the program, with the exit status the command line uses, and
// nothing keeps the port locked behind it. tavo's window in this process: a
// date pasted into its range, a wait on the printer that says so in the log
// and hears Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "bench/form_ecf.h"
#include "capture_tool/form_tavo.h"
#include "commands/clock.h"
#include "emulator/fronts.h"
#include "platform/klvecf/klvecf_link.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "tests/display/close_box.h"
#include "tests/display/x_display.h"
#include "tests/e2e/emulator_on_pty.h"

namespace displaytest {
namespace {

constexpr int kBoundMs = 15000;
const QString kTavoTitle = QStringLiteral("^TAVO - 2001$");

class TavoOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TheServer().Running()) GTEST_SKIP() << "no virtual X display: " << TheServer().Why();
    ASSERT_TRUE(drive.isValid());
  }
  // tavo's window on the emulated printer, drive A: in a folder of its own.
  std::unique_ptr<Program> StartTavo(const QStringList& more = {}) {
    QStringList args = {QStringLiteral("--emulate"), QStringLiteral("--drive-a"), drive.path()};
    args << more;
    auto tavo = std::make_unique<Program>(QStringLiteral(TAVO_PATH), args);
    EXPECT_TRUE(tavo->Started());
    return tavo;
  }
  QTemporaryDir drive;
};

// A reading typed and started with real keys: when it has been saved the
// window closes and the program ends with status 0.
TEST_F(TavoOnDisplay, AfterACaptureTheProgramEnds) {
  auto tavo = StartTavo();
  const unsigned long window = FindWindow(kTavoTitle);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(ClickInWindow(window, QPoint(16 + 20, 164 + 13)));  // EdInicial
  ASSERT_TRUE(TypeText(QStringLiteral("1")));
  ASSERT_TRUE(ClickInWindow(window, QPoint(146 + 20, 164 + 13)));  // EdFinal
  ASSERT_TRUE(TypeText(QStringLiteral("3")));
  ASSERT_TRUE(SendKeys(window, {"Return"}));
  const RunResult r = tavo->WaitForExit(kBoundMs);
  EXPECT_TRUE(r.finished) << "the process went on after its window closed";
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(QFile::exists(QDir(drive.path()).filePath(QStringLiteral("LEITURA.MFR"))));
}

TEST_F(TavoOnDisplay, EscBeforeAReadingEndsTheProgram) {
  auto tavo = StartTavo();
  const unsigned long window = FindWindow(kTavoTitle);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(SendKeys(window, {"Escape"}));
  const RunResult r = tavo->WaitForExit(kBoundMs);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 6);
}

TEST_F(TavoOnDisplay, TheCloseBoxEndsTheProgram) {
  auto tavo = StartTavo();
  const unsigned long window = FindWindow(kTavoTitle);
  ASSERT_NE(window, 0u);
  // Pressed again until it is taken: the window may be shown a moment
  // before the program listens to it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        PressCloseBox(window);
        return tavo->Process().state() == QProcess::NotRunning;
      },
      kBoundMs));
  const RunResult r = tavo->WaitForExit(kBoundMs);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 6);
}

// A port that cannot be opened: the window stays on its log until the user
// closes it, then the program ends with the port's status.
TEST_F(TavoOnDisplay, AfterAPortErrorEscEndsTheProgram) {
  Program tavo(QStringLiteral(TAVO_PATH), {QStringLiteral("--port"), QStringLiteral("1=/nonexistent/tty"),
                                           QStringLiteral("--drive-a"), drive.path()});
  ASSERT_TRUE(tavo.Started());
  const unsigned long window = FindWindow(kTavoTitle);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(ClickInWindow(window, QPoint(16 + 20, 164 + 13)));
  ASSERT_TRUE(TypeText(QStringLiteral("1")));
  ASSERT_TRUE(SendKeys(window, {"Tab", "2", "Return"}));
  // The port's message box (titled with the program's name alone) is
  // answered with Return, sent to the box itself: a key sent to the main
  // window meanwhile would take the focus from it. Then Esc in the log
  // closes the window, as the close box would.
  const unsigned long box = FindWindow(QStringLiteral("^TAVO$"));
  ASSERT_NE(box, 0u);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        SendKeys(box, {"Return"});
        return FindWindow(QStringLiteral("^TAVO$"), 200) == 0;
      },
      kBoundMs));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        SendKeys(window, {"Escape"});
        return tavo.Process().state() == QProcess::NotRunning;
      },
      kBoundMs));
  const RunResult r = tavo.WaitForExit(kBoundMs);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 1) << r.err;
}

// provex's close box in mid-capture: the reading is interrupted, the lines
// that came stay in the day's file, and the window closes when it is done.
TEST_F(TavoOnDisplay, ProvexCloseBoxInMidCaptureStopsTheReadingAndKeepsItsLines) {
  QApplication::setQuitOnLastWindowClosed(false);
  ecf::test::EmulatorOnPty printer({}, 2400);  // slow enough to close in mid-reading
  ASSERT_TRUE(printer.started) << printer.front.Error();
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(drive.path()));
  ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  vcl::MessageRecorder messages{vcl::MessageAnswer::Yes};
  {
    ecf::serial::PortMap ports;
    ports.Map(1, printer.Device());
    ecf::serkalvo::SerkalvoLink link(ports);
    bench::FormECF form(link);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.findChild<QRadioButton*>(QStringLiteral("Com1"))->click();
    QTest::mouseClick(form.findChild<vcl::BevelPanel*>(QStringLiteral("TAVO")), Qt::LeftButton);
    form.findChild<vcl::MaskedEdit*>(QStringLiteral("EdTavoIni"))->SetText(QStringLiteral("1"));
    form.findChild<vcl::MaskedEdit*>(QStringLiteral("EdTavoFim"))->SetText(QStringLiteral("100"));
    form.Record().SetText("EdTavoIni", "1");
    form.Record().SetText("EdTavoFim", "100");
    // Once three lines have been asked for, the close box, through the X server.
    QTimer poll;
    bool pressed = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      const auto log = printer.Log();
      if (!pressed && std::count(log.begin(), log.end(), "<ESC>.++}") >= 3) pressed = PressCloseBox(form.winId());
    });
    poll.start(20);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BtEnvia")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, kBoundMs));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(form.LastCaptureEnding(), ecf::capture::Ending::Stopped);
  }
  const std::vector<std::string> log = printer.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "<ESC>.41N}");
  const std::string file =
      ecf::test::ReadFile(QDir(drive.path()).filePath(QStringLiteral("14122023.KLV")).toStdString());
  EXPECT_GE(std::count(file.begin(), file.end(), '\n'), 3);
  EXPECT_FALSE(printer.front.ReadingRunning());
  ecf::AppClock().Release();
  QDir::setCurrent(before);
}

// ---- tavo's window in this process ------------------------------------------

class TavoWindowOnDisplay : public TavoOnDisplay {
 protected:
  void Show(ecf::PrinterLinkBinding& link, int timeoutSeconds = 5) {
    QApplication::setQuitOnLastWindowClosed(false);
    form = std::make_unique<TFormTavo>(link);
    form->SetDriveDir(drive.path().toStdString());
    form->SetTimeoutSeconds(timeoutSeconds);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  template <class T = QWidget>
  T* Find(const char* name) const {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(QWidget* w) { ASSERT_TRUE(ClickAt(w->mapToGlobal(w->rect().center()))); }
  // Types a range with real keys, each box entered by a click.
  void TypeRange(const char* start, const char* end) {
    for (const auto& [name, text] : {std::pair{"EdInicial", start}, std::pair{"EdFinal", end}}) {
      auto* box = Find<vcl::MaskedEdit>(name);
      Click(box);
      ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, kBoundMs));
      ASSERT_TRUE(TypeText(QString::fromLatin1(text)));
      ASSERT_TRUE(QTest::qWaitFor([&] { return box->Text() == QString::fromLatin1(text); }, kBoundMs));
    }
  }
  QString Log() const { return Find<QPlainTextEdit>("MemoTavo")->toPlainText(); }

  vcl::MessageRecorder messages;
  std::unique_ptr<TFormTavo> form;
};

// "01/12/2026" pasted into tavo's DD/MM/YY range reads 01/12/26; what is
// no date is refused and the box stays as it was.
TEST_F(TavoWindowOnDisplay, APastedDateIsTheDateItPlainlyIs) {
  ecf::emu::EmulatedPrinter printer;
  ecf::emu::InProcessPrinterLink link(printer);
  Show(link);
  Click(Find("Data"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Find<QRadioButton>("Data")->isChecked(); }, kBoundMs));
  auto* start = Find<vcl::MaskedEdit>("EdInicial");
  Click(start);
  ASSERT_TRUE(QTest::qWaitFor([&] { return start->hasFocus(); }, kBoundMs));
  QSignalSpy refused(start, &vcl::MaskedEdit::PasteRefused);
  {
    const ClipboardText clip(QStringLiteral("01/12/2026"));
    ASSERT_TRUE(clip.Ready());
    ASSERT_TRUE(SendKeys(form->winId(), {"ctrl+v"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return start->displayText() == QStringLiteral("01/12/26"); }, kBoundMs))
        << start->displayText().toStdString();
    EXPECT_EQ(start->Text(), QStringLiteral("011226"));
  }
  {
    const ClipboardText clip(QStringLiteral("abc"));
    ASSERT_TRUE(clip.Ready());
    ASSERT_TRUE(SendKeys(form->winId(), {"ctrl+v"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused.count() == 1; }, kBoundMs));
    EXPECT_EQ(start->Text(), QStringLiteral("011226"));
  }
  EXPECT_TRUE(printer.Received().empty());
}

// A printer slow to answer (a line at 100 baud takes seconds): once a wait
// lasts, the log says what it waits for; Esc pressed then is heard, and the
// reading is stopped as soon as the line in flight has come, the printer
// told so.
TEST_F(TavoWindowOnDisplay, ALastingWaitShowsInTheLogAndEscStopsTheReading) {
  ecf::test::EmulatorOnPty printer({}, 100);
  ASSERT_TRUE(printer.started) << printer.front.Error();
  ecf::serial::PortMap ports;
  ports.Map(1, printer.Device());
  ecf::klvecf::KlvecfLink link(ports);
  Show(link, 20);
  TypeRange("1", "40");
  const QString waiting = QStringLiteral("Aguardando a resposta da impressora (até 20 s)...");
  bool sawWaiting = false, escPressed = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (escPressed || !Log().contains(waiting)) return;
    sawWaiting = true;
    poll.stop();
    escPressed = SendKeys(form->winId(), {"Escape"});
  });
  poll.start(20);
  ASSERT_TRUE(SendKeys(form->winId(), {"Return"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return escPressed && !form->Capturing(); }, 30000));
  EXPECT_TRUE(sawWaiting);
  EXPECT_EQ(form->LastResult().end, ecf::capture::Ending::Stopped);
  const std::vector<std::string> log = printer.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "<ESC>.41N}");
  EXPECT_LT(std::count(log.begin(), log.end(), "<ESC>.++}"), 10);  // far from the 40 reductions
  EXPECT_FALSE(Log().contains(waiting));                           // the line went once the wait was over
  form.reset();
}

// A silent printer: the log says so for the whole time-out, the one the
// reading runs with.
TEST_F(TavoWindowOnDisplay, ASilentPrinterIsWaitedForInTheLog) {
  ecf::emu::Faults silent;
  silent.silent = true;
  ecf::test::EmulatorOnPty printer(silent);
  ASSERT_TRUE(printer.started) << printer.front.Error();
  ecf::serial::PortMap ports;
  ports.Map(1, printer.Device());
  ecf::klvecf::KlvecfLink link(ports);
  Show(link, 2);
  TypeRange("1", "3");
  const QString waiting = QStringLiteral("Aguardando a resposta da impressora (até 2 s)...");
  bool sawWaiting = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { sawWaiting = sawWaiting || Log().contains(waiting); });
  poll.start(20);
  ASSERT_TRUE(SendKeys(form->winId(), {"Return"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Capturing() && !form->isVisible(); }, 15000));
  EXPECT_TRUE(sawWaiting);
  EXPECT_EQ(form->LastResult().end, ecf::capture::Ending::NoAnswer);
  form.reset();
}

// Where no display can be opened at all, or one is named that cannot be
// reached, both window programs say so in their words and end with their
// status: no abort.
TEST(WithoutDisplay, WindowProgramsSaySoAndEnd) {
  struct Case {
    const char* path;
    int status;
  };
  for (const Case& c : {Case{PROVEX_PATH, 1}, Case{TAVO_PATH, 7}}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::string(c.path) + (named ? " with a display that is not there" : " without a display"));
      QProcess process;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.remove(QStringLiteral("QT_QPA_PLATFORM"));
      env.remove(QStringLiteral("WAYLAND_DISPLAY"));
      if (named)
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7777"));
      else
        env.remove(QStringLiteral("DISPLAY"));
      process.setProcessEnvironment(env);
      process.start(QString::fromLatin1(c.path), {});
      ASSERT_TRUE(process.waitForStarted(kBoundMs));
      ASSERT_TRUE(process.waitForFinished(kBoundMs));
      EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(process.exitCode(), c.status);
      const QString err = QString::fromUtf8(process.readAllStandardError());
      EXPECT_TRUE(err.contains(QStringLiteral("não há tela disponível"))) << err.toStdString();
      EXPECT_TRUE(err.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen"))) << err.toStdString();
    }
  }
}

}  // namespace
}  // namespace displaytest
