// The bench on a real (virtual) X display, worked with real key presses and
// clicks: where the focus is after "&Cancela" and "&Executa", the palette
// from the keyboard, a click into a masked box then typing, and the About
// box of the program itself, centred on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "bench/form_ecf.h"
#include "commands/clock.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "tests/display/x_display.h"

namespace displaytest {
namespace {

constexpr int kBoundMs = 10000;

// Counts the keys this process has seen released (modifiers left out), so
// that a test knows a key press has arrived before it looks at its effect.
class KeyCounter : public QObject {
 public:
  KeyCounter() { qApp->installEventFilter(this); }
  ~KeyCounter() override { qApp->removeEventFilter(this); }
  int released = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Counted once, at the window that gets it first.
    if (event->type() == QEvent::KeyRelease && watched->isWindowType()) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Alt && key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Meta) ++released;
    }
    return false;
  }
};

// A link that answers every command at once and records it.
class QuickLink : public ecf::SerialLinkBinding {
 public:
  bool OpenPort(int port, std::uint16_t) override {
    ++opens;
    open = port;
    return true;
  }
  void ClosePort(int port) override {
    if (open == port) open = 0;
  }
  void ExchangeDsrDts(const char* command, unsigned char* area) override { Answer(command, area); }
  void ExchangeXonXoff(const char* command, unsigned char* area) override { Answer(command, area); }
  std::string LastError() const override { return {}; }
  int opens = 0, open = 0;
  std::vector<std::string> sent;

 private:
  void Answer(const char* command, unsigned char* area) {
    sent.push_back(command);
    const std::string reply = ".+0000}";
    area[0] = static_cast<unsigned char>(reply.size());
    std::copy(reply.begin(), reply.end(), area + 1);
  }
};

class OnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TheServer().Running()) GTEST_SKIP() << "no virtual X display: " << TheServer().Why();
  }
};

class BenchOnDisplay : public OnDisplay {
 protected:
  void SetUp() override {
    OnDisplay::SetUp();
    if (IsSkipped()) return;
    QApplication::setQuitOnLastWindowClosed(false);
    ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
    form = std::make_unique<bench::FormECF>(link);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override {
    form.reset();
    ecf::AppClock().Release();
  }

  template <class T = QWidget>
  T* Find(const char* name) const {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString FocusName() const {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
  }
  // A real click on a control, at `at` inside it (its centre by default).
  void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
    if (at.x() < 0) at = w->rect().center();
    ASSERT_TRUE(ClickAt(w->mapToGlobal(at)));
  }
  // Real key presses into the window, waited for until this process has
  // had them all.
  void Keys(const QStringList& keys) {
    const int before = counter.released;
    ASSERT_TRUE(SendKeys(form->winId(), keys));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.released >= before + keys.size(); }, kBoundMs))
        << keys.join(' ').toStdString();
  }
  void Type(const QString& text) {
    const int before = counter.released;
    ASSERT_TRUE(TypeText(text));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.released >= before + text.size(); }, kBoundMs));
  }
  void OpenCom1() {
    Click(Find("Com1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->OpenedPort() == 1; }, kBoundMs));
  }
  void Select(const char* button, const char* number) {
    Click(Find(button));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->CurrentCommand() == number; }, kBoundMs));
  }

  KeyCounter counter;
  QuickLink link;
  vcl::MessageRecorder messages;
  std::unique_ptr<bench::FormECF> form;
};

TEST_F(BenchOnDisplay, AfterCancelaNoArrowKeyClosesOrSwitchesThePort) {
  OpenCom1();
  Select("Esc23", "23");
  Click(Find("BtCancela"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Find("BtCancela")->isEnabled(); }, kBoundMs));
  EXPECT_EQ(FocusName(), "Porta");
  Keys({"Right", "Down", "space", "Left", "Up"});
  EXPECT_EQ(form->OpenedPort(), 1);
  EXPECT_EQ(link.open, 1);
  EXPECT_EQ(link.opens, 1);
  EXPECT_TRUE(Find<QRadioButton>("Com1")->isChecked());
}

TEST_F(BenchOnDisplay, AfterAltEKeysNeitherCancelNorSwitchPorts) {
  OpenCom1();
  Select("Esc23", "23");
  Keys({"alt+e"});  // the shortcut clicks the button a moment later
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.sent.size() == 1u && Find("BtEnvia")->isEnabled(); }, kBoundMs));
  EXPECT_EQ(FocusName(), "BtEnvia");
  Keys({"space"});  // "&Executa" again, not "&Cancela"
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.sent.size() == 2u && Find("BtEnvia")->isEnabled(); }, kBoundMs));
  EXPECT_EQ(FocusName(), "BtEnvia");
  Keys({"Right", "Down", "Left", "Up"});
  EXPECT_EQ(form->CurrentCommand(), "23");
  EXPECT_TRUE(Find("BtCancela")->isEnabled());
  EXPECT_EQ(form->OpenedPort(), 1);
  EXPECT_EQ(link.opens, 1);
}

TEST_F(BenchOnDisplay, ThePaletteByTabArrowsAndSpace) {
  Click(Find("RadioButton1"));  // the handshake radio, just before the palette in the Tab chain
  ASSERT_TRUE(QTest::qWaitFor([&] { return FocusName() == "RadioButton1"; }, kBoundMs));
  Keys({"Tab"});
  EXPECT_EQ(FocusName(), "Esc01");
  Keys({"Right", "Down"});
  EXPECT_EQ(FocusName(), "Esc12");
  Keys({"space"});
  EXPECT_EQ(form->CurrentCommand(), "12");
  EXPECT_EQ(Find<vcl::BevelPanel>("Esc12")->BevelInner(), vcl::Bevel::Lowered);
}

TEST_F(BenchOnDisplay, AClickIntoAMaskedBoxThenTypingKeepsEveryDigit) {
  Select("Esc15", "15");
  auto* first = Find<vcl::MaskedEdit>("EdRedIni");
  auto* last = Find<vcl::MaskedEdit>("EdRedFim");
  // A whole value: the click selects it and the digits replace it.
  ASSERT_EQ(first->Text(), QStringLiteral("0000"));
  Click(first, QPoint(first->width() - 4, first->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, kBoundMs));
  Type(QStringLiteral("12"));
  EXPECT_EQ(first->Text(), QStringLiteral("12"));
  // An empty box clicked far right of its blanks: the digits land at its start.
  last->SetText(QString());
  Click(last, QPoint(last->width() - 4, last->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return last->hasFocus(); }, kBoundMs));
  Type(QStringLiteral("40"));
  EXPECT_EQ(last->Text(), QStringLiteral("40"));
}

// The program itself: its About box opens centred on the screen, also with
// the main window moved away from the centre.
TEST_F(OnDisplay, TheAboutBoxOfProvexIsCentredOnTheScreen) {
  Program provex(QStringLiteral(PROVEX_PATH), {QStringLiteral("--emulate")});
  ASSERT_TRUE(provex.Started());
  const unsigned long main = FindWindow(QStringLiteral("^Provex - Aplicativo"));
  ASSERT_NE(main, 0u);
  ASSERT_EQ(Xdotool({"windowmove", "--sync", QString::number(main), "0", "0"}).exitCode, 0);
  ASSERT_EQ(WindowGeometry(main).topLeft(), QPoint(0, 0));
  // BtKalvo: the second image button at the right of the palette.
  ASSERT_TRUE(ClickInWindow(main, QPoint(576 + 12, 34 + 52 + 12)));
  const unsigned long about = FindWindow(QStringLiteral("^Sobre$"));
  ASSERT_NE(about, 0u);
  const QRect box = WindowGeometry(about);
  EXPECT_EQ(box.size(), QSize(332, 165));
  EXPECT_LE((box.center() - QRect(0, 0, 1024, 768).center()).manhattanLength(), 1) << box.x() << "," << box.y();

  // Esc closes the box; the program then ends when told to, within the bound.
  EXPECT_TRUE(SendKeys(about, {"Escape"}));
  provex.Process().terminate();
  EXPECT_TRUE(provex.WaitForExit(kBoundMs).finished);
}

TEST_F(OnDisplay, AProgramRunsUnderTheDisplayToItsEnd) {
  const RunResult r = RunProgram(QStringLiteral(PROVEX_PATH), {QStringLiteral("--version")}, kBoundMs);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.out.isEmpty());
}

}  // namespace
}  // namespace displaytest
