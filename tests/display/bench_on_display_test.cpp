// The bench on a real (virtual) X display, worked with real key presses,
// clicks and pastes through the X clipboard: where the focus is after
// "&Cancela" and "&Executa", the palette from the keyboard, a click into a
// masked box then typing, pastes read as the value they plainly are, keys a
// box cannot take, the ports (a misclick, the checked one again, the keys
// that switch them), the context menu in Portuguese, and the About box of
// the program itself, centred on the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

#include "bench/form_ecf.h"
#include "bench/session_model.h"
#include "bench/session_window.h"
#include "commands/clock.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/status_bar.h"
#include "tests/display/x_display.h"
#include "tests/e2e/emulator_on_pty.h"
#include "tests/support/fake_links.h"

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
    Reopen(link);
  }
  // The window anew, on another link.
  void Reopen(ecf::SerialLinkBinding& on) {
    form.reset();
    form = std::make_unique<bench::FormECF>(on);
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
  // A palette button by its name alone ("Esc16" selects 16).
  void Select(const char* button) {
    const std::string name(button);
    Select(button, name.substr(name.size() - 2).c_str());
  }
  // A left click into a box that has not the focus (so that the click
  // enters it), waited for until the box has it.
  void Enter(vcl::MaskedEdit* box) {
    box->clearFocus();
    Click(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, kBoundMs));
  }
  QString Note() const { return form->findChild<vcl::StatusBar*>(QStringLiteral("ECFBarra"))->PanelText(2); }

  KeyCounter counter;
  ecf::test::FakeSerialLink link;  // answers every command at once and records it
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
  EXPECT_EQ(link.openPort, 1);
  EXPECT_EQ(link.opened.size(), 1u);
  EXPECT_TRUE(Find<QRadioButton>("Com1")->isChecked());
}

TEST_F(BenchOnDisplay, AfterAltEKeysNeitherCancelNorSwitchPorts) {
  OpenCom1();
  Select("Esc23", "23");
  Keys({"alt+e"});  // the shortcut clicks the button a moment later
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.commands.size() == 1u && Find("BtEnvia")->isEnabled(); }, kBoundMs));
  EXPECT_EQ(FocusName(), "BtEnvia");
  Keys({"space"});  // "&Executa" again, not "&Cancela"
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.commands.size() == 2u && Find("BtEnvia")->isEnabled(); }, kBoundMs));
  EXPECT_EQ(FocusName(), "BtEnvia");
  Keys({"Right", "Down", "Left", "Up"});
  EXPECT_EQ(form->CurrentCommand(), "23");
  EXPECT_TRUE(Find("BtCancela")->isEnabled());
  EXPECT_EQ(form->OpenedPort(), 1);
  EXPECT_EQ(link.opened.size(), 1u);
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

// ---- pastes and keys a box cannot take -------------------------------------

enum class PasteWay { Keys, Menu, MiddleButton };

const char* Named(PasteWay way) {
  switch (way) {
    case PasteWay::Keys: return "Ctrl+V";
    case PasteWay::Menu: return "Colar";
    case PasteWay::MiddleButton: return "middle button";
  }
  return "";
}

// The context menu open over a box, as the right button opens it.
QMenu* OpenContextMenu(QWidget* box) {
  if (!ClickAt(box->mapToGlobal(box->rect().center()), 3)) return nullptr;
  QMenu* menu = nullptr;
  const bool open = QTest::qWaitFor(
      [&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
      },
      kBoundMs);

  return open ? menu : nullptr;
}

QString Plain(const QString& actionText) {
  return actionText.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

struct PasteCase {
  const char* button;  // the palette button whose panel holds the box; "" for the port area
  const char* box;
  const char* pasted;  // held by another program on the X clipboard and the selection
  PasteWay way;
  const char* shown;  // what the box then shows; nullptr: refused with a beep, the box as it was
};

TEST_F(BenchOnDisplay, APasteIsTheValueItPlainlyIsOrNothing) {
  const PasteCase cases[] = {
      {"Esc16", "EdDataIni", "01/12/2026", PasteWay::Keys, "01/12/26"},
      {"Esc16", "EdDataFim", " 05/12/26 ", PasteWay::Menu, "05/12/26"},
      {"Esc16", "EdDataIni", "1/12/26", PasteWay::MiddleButton, "01/12/26"},
      {"Esc16", "EdDataIni", "abc", PasteWay::Keys, nullptr},
      {"Esc16", "EdDataFim", "31/02/26", PasteWay::Menu, nullptr},
      {"Esc14", "EdData", "1/12/2026", PasteWay::Keys, "01/12/2026"},
      {"Esc14", "EdData", "01/12/26", PasteWay::Keys, nullptr},
      {"Esc35", "EdHora35", "9:05:00", PasteWay::Keys, "09:05:00"},
      {"Esc35", "EdHora35", "25:00:00", PasteWay::MiddleButton, nullptr},
      {"Esc15", "EdRedIni", "12", PasteWay::Keys, "0012"},
      {"Esc15", "EdRedFim", "12345", PasteWay::Keys, nullptr},
      {"", "Tempo", "15", PasteWay::Keys, "15"},
      {"", "Tempo", "15 s", PasteWay::Menu, nullptr},
      {"Esc01", "EdUnitario", " 12,50\n", PasteWay::Menu, "12,50"},
      {"Esc01", "EdUnitario", "12a", PasteWay::Keys, nullptr},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " <- [" + c.pasted + "] by " + Named(c.way));
    if (*c.button) Select(c.button);
    auto* box = Find<vcl::MaskedEdit>(c.box);
    Enter(box);
    const QString before = box->displayText();
    QSignalSpy refused(box, &vcl::MaskedEdit::PasteRefused);
    const ClipboardText clip(QString::fromUtf8(c.pasted));
    ASSERT_TRUE(clip.Ready());
    switch (c.way) {
      case PasteWay::Keys: Keys({"ctrl+v"}); break;
      case PasteWay::MiddleButton: ASSERT_TRUE(ClickAt(box->mapToGlobal(box->rect().center()), 2)); break;
      case PasteWay::Menu: {
        QMenu* menu = OpenContextMenu(box);
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        const auto colar = std::find_if(actions.begin(), actions.end(),
                                        [](QAction* a) { return Plain(a->text()) == QStringLiteral("Colar"); });
        ASSERT_NE(colar, actions.end());
        QAction* paste = *colar;
        ASSERT_TRUE(ClickAt(menu->mapToGlobal(menu->actionGeometry(paste).center())));
        break;
      }
    }
    if (c.shown) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return box->displayText() == QString::fromUtf8(c.shown); }, kBoundMs))
          << box->displayText().toStdString();
      EXPECT_EQ(refused.count(), 0);
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return refused.count() == 1; }, kBoundMs));
      EXPECT_EQ(box->displayText(), before);
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kBoundMs));
  }
}

// A four-digit year pasted into Esc.16's range goes out as the year it is.
TEST_F(BenchOnDisplay, APastedRangeOfEsc16GoesOutAsPasted) {
  OpenCom1();
  Select("Esc16");
  for (const char* name : {"EdDataIni", "EdDataFim"}) {
    auto* box = Find<vcl::MaskedEdit>(name);
    Enter(box);
    const ClipboardText clip(QStringLiteral("01/12/2026"));
    ASSERT_TRUE(clip.Ready());
    Keys({"ctrl+v"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->Text() == QStringLiteral("01/12/26"); }, kBoundMs));
  }
  Keys({"alt+e"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !link.commands.empty(); }, kBoundMs));
  EXPECT_EQ(link.commands.back(), "\x1B.16011226011226}");
}

struct WrongKeyCase {
  const char* button;  // "" for the port area
  const char* box;
  const char* value;  // the whole value the box holds
  const char* key;    // xdotool's name
};

// The first key a box cannot take changes nothing: the value it was
// entered with stays, selected, and the box beeps.
TEST_F(BenchOnDisplay, AWrongFirstKeyLeavesTheSelectedValue) {
  const WrongKeyCase cases[] = {
      {"Esc16", "EdDataIni", "14/12/23", "x"},
      {"Esc16", "EdDataIni", "14/12/23", "slash"},
      {"Esc15", "EdRedIni", "0000", "a"},
      {"", "Tempo", "05", "q"},
  };
  for (const WrongKeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " key " + c.key);
    if (*c.button) Select(c.button);
    auto* box = Find<vcl::MaskedEdit>(c.box);
    box->SetText(QString::fromLatin1(c.value));
    Enter(box);
    const QString value = box->displayText();
    ASSERT_EQ(value, QString::fromLatin1(c.value));
    ASSERT_EQ(box->selectedText(), value);  // entered with its whole value selected
    QSignalSpy refused(box, &vcl::MaskedEdit::KeyRefused);
    Keys({c.key});
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(box->displayText(), value);
    EXPECT_EQ(box->selectedText(), value);
    // A digit then replaces the value, as it would have at first.
    Keys({"1"});
    EXPECT_EQ(box->displayText().at(0), QLatin1Char('1'));
    EXPECT_NE(box->displayText(), value);
  }
}

TEST_F(BenchOnDisplay, LettersTypedIntoAPriceAreRefusedAndNeverSent) {
  OpenCom1();
  Select("Esc01");
  auto* price = Find<vcl::MaskedEdit>("EdUnitario");
  Enter(price);
  QSignalSpy refused(price, &vcl::MaskedEdit::KeyRefused);
  Type(QStringLiteral("12a,5x0"));
  EXPECT_EQ(price->Text(), QStringLiteral("12,50"));
  EXPECT_EQ(refused.count(), 2);
  Keys({"alt+e"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !link.commands.empty(); }, kBoundMs));
  EXPECT_NE(link.commands.back().find("000001250"), std::string::npos) << link.commands.back();
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('|').toStdString();
}

// ---- ports ------------------------------------------------------------------------

// Com1 open and working, a click on Com5 whose device does not exist: Com1
// stays open and checked, and the next "&Executa" goes out on it.
TEST_F(BenchOnDisplay, APortMisclickKeepsTheWorkingPort) {
  ecf::test::EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  ecf::serial::PortMap ports;
  ports.Map(1, printer.Device());
  ports.Map(5, "/nonexistent/ttyS4");
  ecf::serkalvo::SerkalvoLink serial(ports);
  Reopen(serial);
  OpenCom1();
  Click(Find("Com5"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages.Requests().size() == 1u; }, kBoundMs));
  EXPECT_EQ(messages.Requests()[0].text, QString::fromUtf8("Erro na Abertura da Porta!"));
  EXPECT_TRUE(messages.Requests()[0].detail.startsWith(QStringLiteral("Com5: dispositivo /nonexistent/ttyS4")));
  EXPECT_TRUE(Find<QRadioButton>("Com1")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("Com5")->isChecked());
  EXPECT_EQ(form->OpenedPort(), 1);
  EXPECT_TRUE(serial.IsOpen(1));
  EXPECT_EQ(Note(), QString::fromUtf8("Com5 não foi aberta; Com1 continua aberta (%1)")
                        .arg(QString::fromStdString(printer.Device())));

  Select("Esc23");
  Click(Find("BtEnvia"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto log = printer.Log();
        return std::find(log.begin(), log.end(), "<ESC>.23}") != log.end();
      },
      kBoundMs));
  EXPECT_EQ(messages.Requests().size(), 1u);
  // The window goes before the printer it is linked to.
  form.reset();
}

TEST_F(BenchOnDisplay, TheCheckedPortChosenAgainTakesTheTimeoutShown) {
  OpenCom1();
  ASSERT_EQ(link.lastTimeout, 5);
  auto* tempo = Find<vcl::MaskedEdit>("Tempo");
  Enter(tempo);
  Type(QStringLiteral("15"));
  ASSERT_EQ(tempo->Text(), QStringLiteral("15"));
  Click(Find("Com1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.opened.size() == 2u; }, kBoundMs));
  EXPECT_EQ(link.lastTimeout, 15);
  EXPECT_EQ(form->OpenedPort(), 1);
  EXPECT_TRUE(Find<QRadioButton>("Com1")->isChecked());
  EXPECT_EQ(Note(), QStringLiteral("Com1 aberta de novo, Timeout 15 s"));
}

// The keys that switch ports still do, and say so.
TEST_F(BenchOnDisplay, EveryPortChangeShowsInTheStatusBar) {
  OpenCom1();
  EXPECT_EQ(Note(), QStringLiteral("Com1 aberta"));
  Keys({"alt+2"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->OpenedPort() == 2; }, kBoundMs));
  EXPECT_EQ(Note(), QStringLiteral("Com2 aberta; Com1 fechada"));
  Find<QRadioButton>("Com2")->setFocus(Qt::TabFocusReason);
  Keys({"Right"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->OpenedPort() == 3; }, kBoundMs));
  EXPECT_EQ(Note(), QStringLiteral("Com3 aberta; Com2 fechada"));
  EXPECT_TRUE(Find("ECF")->isEnabled());
}

// Qt's own texts in Portuguese: the context menu of a text box.
TEST_F(BenchOnDisplay, TheContextMenuOfABoxIsInPortuguese) {
  Select("Esc01");
  auto* description = Find<vcl::MaskedEdit>("EdDescricao");
  Enter(description);
  Type(QStringLiteral("CAFE"));
  QMenu* menu = OpenContextMenu(description);
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << Plain(action->text());
  for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
    EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english << ": " << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Colar"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Copiar"))) << texts.join('|').toStdString();
  ASSERT_TRUE(SendKeys(menu->winId(), {"Escape"}));
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kBoundMs));
}

// The session window: Ctrl+D and the status bar's "Diário" open it, Esc
// closes it; rows that arrive while the bench is worked leave the focus in
// the bench.
TEST_F(BenchOnDisplay, TheSessionWindowOpensByCtrlDAndTheButtonAndRowsLeaveTheFocusAlone) {
  bench::SessionWindow* diario = form->Diario();
  Keys({"ctrl+d"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return diario->isVisible() && diario->isActiveWindow(); }, kBoundMs));
  ASSERT_TRUE(SendKeys(diario->winId(), {"Escape"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !diario->isVisible(); }, kBoundMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, kBoundMs));

  Click(Find("BtDiario"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return diario->isVisible() && diario->isActiveWindow(); }, kBoundMs));
  // Both put apart, as a person would arrange them on a small screen.
  form->move(0, 0);
  diario->setGeometry(0, 440, 900, 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !diario->frameGeometry().intersects(form->frameGeometry()); }, kBoundMs));
  // Back to the bench: commands go out, rows come, the focus stays here.
  OpenCom1();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, kBoundMs));
  Select("Esc23", "23");
  for (int i = 0; i < 3; ++i) {
    Keys({"alt+e"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.commands.size() == static_cast<std::size_t>(i + 1); }, kBoundMs));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return diario->Model().rowCount() == 3; }, kBoundMs));
  EXPECT_TRUE(form->isActiveWindow());
  EXPECT_EQ(QApplication::activeWindow(), form.get());
  EXPECT_EQ(FocusName(), "BtEnvia");
  EXPECT_TRUE(diario->isVisible());
}

// The program itself: closing its session window leaves it running, and
// Ctrl+D opens the window again.
TEST_F(OnDisplay, ClosingTheSessionWindowLeavesProvexRunning) {
  Program provex(QStringLiteral(PROVEX_PATH), {QStringLiteral("--emulate"), QStringLiteral("--no-journal")});
  ASSERT_TRUE(provex.Started());
  const unsigned long main = FindWindow(QStringLiteral("^Provex - Aplicativo"));
  ASSERT_NE(main, 0u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(SendKeys(main, {"ctrl+d"}));
    const unsigned long diario = FindWindow(QStringLiteral("^Di.*rio da sess.*o$"));
    ASSERT_NE(diario, 0u);
    ASSERT_TRUE(SendKeys(diario, {"Escape"}));
    // Gone from the screen; the program goes on.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return Xdotool({"search", "--onlyvisible", "--name", "^Di.*rio da sess.*o$"}).exitCode != 0;
        },
        kBoundMs));
    EXPECT_EQ(provex.Process().state(), QProcess::Running);
  }
  provex.Process().terminate();
  EXPECT_TRUE(provex.WaitForExit(kBoundMs).finished);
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
  EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace displaytest
