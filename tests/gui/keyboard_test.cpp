// The bench from the keyboard: where the focus goes after "&Cancela" and
// "&Executa" (no single key may then close the port or drop the
// selection), the palette reached by Tab and worked by the arrow keys,
// Space and Enter, every control named for a screen reader, and the About
// box centred on the screen.
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <set>

#include "bench/form_sobre.h"
#include "bench/palette.h"
#include "bench_fixture.h"
#include "commands/catalogue.h"

namespace benchtest {
namespace {

using Keyboard = BenchWindow;

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

TEST_F(Keyboard, NoKeyAfterCancelaClosesThePortOrSwitchesIt) {
  RecordingLink link;
  Open(link);
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);
  ASSERT_EQ(form->OpenedPort(), 1);
  for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    Select("Esc23");
    QTest::mouseClick(Find("BtCancela"), Qt::LeftButton);
    EXPECT_EQ(FocusName(), "Porta");
    Key(key);
    EXPECT_EQ(form->OpenedPort(), 1);
    EXPECT_TRUE(Find<QRadioButton>("Com1")->isChecked());
  }
  EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "open 1 5"), 1);
}

TEST_F(Keyboard, AfterExecutaTheFocusStaysOnExecutaAndKeepsTheSelection) {
  RecordingLink link;
  Open(link);
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);
  Select("Esc23");                  // no parameters
  Key(Qt::Key_E, Qt::AltModifier);  // the shortcut clicks the button a moment later
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.calls.size() == 2u; }, 5000));
  EXPECT_EQ(FocusName(), "BtEnvia");
  Key(Qt::Key_Space);  // sends again rather than cancelling
  EXPECT_EQ(link.calls.size(), 3u);
  EXPECT_EQ(FocusName(), "BtEnvia");
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  EXPECT_EQ(form->CurrentCommand(), "23");
  EXPECT_TRUE(Find("BtCancela")->isEnabled());
  EXPECT_EQ(form->OpenedPort(), 1);

  PressExecuta();  // by the mouse, the same
  EXPECT_EQ(FocusName(), "BtEnvia");
  // A panel with boxes: the focus is on "&Executa" after the exchange too.
  Select("Esc13");
  PressExecuta();
  EXPECT_EQ(FocusName(), "BtEnvia");
}

TEST_F(Keyboard, TabEntersThePaletteAndArrowsSpaceAndEnterWorkIt) {
  bench::Palette& palette = form->CommandPalette();
  QSignalSpy released(&palette, &bench::Palette::Released);
  Find("RadioButton1")->setFocus(Qt::OtherFocusReason);
  Key(Qt::Key_Tab);
  ASSERT_EQ(FocusName(), "Esc01");
  Key(Qt::Key_Right);
  EXPECT_EQ(FocusName(), "Esc02");
  Key(Qt::Key_Down);
  EXPECT_EQ(FocusName(), "Esc12");
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);  // at the edge: stays
  EXPECT_EQ(FocusName(), "Esc11");
  EXPECT_TRUE(form->findChild<QWidget*>("Esc11")->hasFocus());

  Key(Qt::Key_Space);
  EXPECT_EQ(form->CurrentCommand(), "11");
  EXPECT_EQ(palette.Button(11)->BevelInner(), vcl::Bevel::Lowered);
  ASSERT_EQ(released.count(), 1);
  EXPECT_EQ(released.at(0).at(0).toInt(), 11);
  EXPECT_EQ(released.at(0).at(1).value<Qt::MouseButton>(), Qt::LeftButton);

  // Enter on another, from the palette's Tab stop: the pressed button.
  Find("RadioButton1")->setFocus(Qt::OtherFocusReason);
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusName(), "Esc11");
  Key(Qt::Key_Up);
  Key(Qt::Key_Return);
  EXPECT_EQ(form->CurrentCommand(), "01");
  // Tab leaves the palette in one step.
  palette.Button(1)->setFocus(Qt::TabFocusReason);
  Key(Qt::Key_Tab);
  EXPECT_EQ(qobject_cast<vcl::BevelPanel*>(QApplication::focusWidget()), nullptr) << FocusName().toStdString();
}

// The focus frame shows only while a button has the focus: unfocused, it
// is drawn as before.
TEST_F(Keyboard, AFocusFrameShowsWhereTheFocusIs) {
  auto* b = Find<vcl::BevelPanel>("Esc01");
  const QImage unfocused = b->grab().toImage();
  Find("RadioButton1")->setFocus(Qt::OtherFocusReason);
  Key(Qt::Key_Tab);
  ASSERT_TRUE(b->hasFocus());
  EXPECT_NE(b->grab().toImage(), unfocused);
  Key(Qt::Key_Tab);
  ASSERT_FALSE(b->hasFocus());
  EXPECT_EQ(b->grab().toImage(), unfocused);
}

// From any button the arrow keys lead to every other, the buttons off the
// grid (Esc.51, Esc.52, TAVO) included, and back.
TEST_F(Keyboard, EveryPaletteButtonIsReachableByTheArrows) {
  bench::Palette& palette = form->CommandPalette();
  std::set<vcl::BevelPanel*> seen = {palette.Button(1)};
  std::vector<vcl::BevelPanel*> todo = {palette.Button(1)};
  while (!todo.empty()) {
    vcl::BevelPanel* b = todo.back();
    todo.pop_back();
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
      if (seen.insert(palette.Neighbour(b, key)).second) todo.push_back(palette.Neighbour(b, key));
  }
  EXPECT_EQ(seen.size(), palette.Buttons().size());
  EXPECT_EQ(palette.Neighbour(palette.Button(52), Qt::Key_Right), palette.Button(53));
  EXPECT_EQ(palette.Neighbour(palette.Button(53), Qt::Key_Left), palette.Button(52));
  EXPECT_EQ(palette.Neighbour(palette.Button(50), Qt::Key_Right), palette.Button(51));
  EXPECT_EQ(palette.Neighbour(palette.Button(52), Qt::Key_Left), palette.Button(51));
  // Along a row and back lands where it started.
  for (const auto& [number, b] : palette.Buttons()) {
    vcl::BevelPanel* right = palette.Neighbour(b, Qt::Key_Right);
    if (right != b && b->y() / 28 == right->y() / 28) {
      EXPECT_EQ(palette.Neighbour(right, Qt::Key_Left), b) << number;
    }
  }
}

TEST_F(Keyboard, EveryControlHasAnAccessibleNameAndDescription) {
  QStringList unnamed;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const bool control =
        w->focusPolicy() != Qt::NoFocus || qobject_cast<vcl::BevelPanel*>(w) || qobject_cast<QPlainTextEdit*>(w);
    if (!control || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
    if (w->accessibleName().isEmpty() && !qobject_cast<QAbstractButton*>(w))
      unnamed << w->objectName();
    else if (qobject_cast<vcl::BevelPanel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
      if (w->accessibleDescription().isEmpty()) unnamed << w->objectName() + " (description)";
  }
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
  // By their captions and hints, their labels in the panels.
  EXPECT_EQ(Find("Esc23")->accessibleName(), "Esc.23");
  EXPECT_EQ(Find("Esc23")->accessibleDescription().toStdString(), ecf::Utf8FromCp1252(ecf::Lookup(23)->hint));
  EXPECT_EQ(Find("BtEnvia")->accessibleName(), "Executa");
  EXPECT_EQ(Find("Tempo")->accessibleName(), "Timeout");
  EXPECT_EQ(Find("EdRedIni")->accessibleName(), QString::fromUtf8("Início"));
  EXPECT_EQ(Find("EdCodigo")->accessibleName(), QString::fromUtf8("Código"));
}

TEST_F(Keyboard, TheAboutBoxIsCentredOnTheScreenNotOverTheWindow) {
  const QRect screen = form->screen()->geometry();
  form->move(screen.topLeft());  // the window's centre is then not the screen's
  QRect box;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    box = modal->frameGeometry();
    modal->close();
  });
  QTest::mouseClick(Find("BtKalvo"), Qt::LeftButton);
  // Centred within the few pixels of its frame.
  EXPECT_LE((box.center() - screen.center()).manhattanLength(), 6) << box.x() << "," << box.y();
  EXPECT_GT((box.center() - form->frameGeometry().center()).manhattanLength(), 100);
}

}  // namespace
}  // namespace benchtest
