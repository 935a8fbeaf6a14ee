// tavo's window and provex's on a real (virtual) X display, where a tool
// window closing does not end the event loop by itself: every way the window
// closes ends the program, with the exit status the command line uses, and
// nothing keeps the port locked behind it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "bench/form_ecf.h"
#include "commands/clock.h"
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
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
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
  Program tavo(QStringLiteral(TAVO_PATH),
               {QStringLiteral("--port"), QStringLiteral("1=/nonexistent/tty"), QStringLiteral("--drive-a"),
                drive.path()});
  ASSERT_TRUE(tavo.Started());
  const unsigned long window = FindWindow(kTavoTitle);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(ClickInWindow(window, QPoint(16 + 20, 164 + 13)));
  ASSERT_TRUE(TypeText(QStringLiteral("1")));
  ASSERT_TRUE(SendKeys(window, {"Tab", "2", "Return"}));
  // The port's message box is answered with Return; then Esc in the log
  // closes the window, as the close box would.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Xdotool({"key", "Return"});
        SendKeys(window, {"Escape"});
        return tavo.Process().state() == QProcess::NotRunning;
      },
      kBoundMs));
  const RunResult r = tavo.WaitForExit(kBoundMs);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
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
  const std::string file = ecf::test::ReadFile(QDir(drive.path()).filePath(QStringLiteral("14122023.KLV")).toStdString());
  EXPECT_GE(std::count(file.begin(), file.end(), '\n'), 3);
  EXPECT_FALSE(printer.front.ReadingRunning());
  ecf::AppClock().Release();
  QDir::setCurrent(before);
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
