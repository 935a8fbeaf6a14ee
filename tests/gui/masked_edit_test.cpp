// The masked edit box on the window: clicks, typing, a whole value
// selected on entry, and keys with nowhere to go refused aloud.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/vcl/masked_edit.h"

namespace vcl {
namespace {

class MaskedEditInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 80);
    other.setParent(&window);
    other.setGeometry(5, 5, 80, 22);
    box.setParent(&window);
    box.setGeometry(5, 40, 120, 22);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other.setFocus();
  }
  // A click near the right end of the box, past everything typed.
  void ClickRightEnd() { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 4, box.height() / 2)); }

  QWidget window;
  QLineEdit other;
  MaskedEdit box;
};

TEST_F(MaskedEditInWindow, AClickPastTheBlanksTypesAtTheEndOfTheText) {
  box.SetEditMask(QStringLiteral("9999;0; "));
  ClickRightEnd();
  ASSERT_TRUE(box.hasFocus());
  QTest::keyClicks(&box, QStringLiteral("12"));
  EXPECT_EQ(box.Text(), QStringLiteral("12"));
  ClickRightEnd();  // again, in the box that has the focus: after the "12"
  QTest::keyClicks(&box, QStringLiteral("3"));
  EXPECT_EQ(box.Text(), QStringLiteral("123"));

  box.SetEditMask(QStringLiteral("99/99/9999;1;_"));
  box.SetText(QStringLiteral("14/  /    "));
  other.setFocus();
  ClickRightEnd();
  QTest::keyClicks(&box, QStringLiteral("122023"));
  EXPECT_EQ(box.Text(), QStringLiteral("14/12/2023"));
}

TEST_F(MaskedEditInWindow, EnteringAWholeValueSelectsItSoTypingReplacesIt) {
  box.SetEditMask(QStringLiteral("9999;0; "));
  box.SetText(QStringLiteral("0012"));
  ClickRightEnd();
  EXPECT_EQ(box.selectedText(), QStringLiteral("0012"));
  QTest::keyClicks(&box, QStringLiteral("12"));
  EXPECT_EQ(box.Text(), QStringLiteral("12"));
  // The box has the focus already (the bench gives it on selection): a
  // click past the whole value selects it too.
  box.SetText(QStringLiteral("0012"));
  ClickRightEnd();
  QTest::keyClicks(&box, QStringLiteral("34"));
  EXPECT_EQ(box.Text(), QStringLiteral("34"));

  box.SetText(QStringLiteral("0040"));
  other.setFocus();
  QTest::keyClick(&other, Qt::Key_Tab);
  ASSERT_TRUE(box.hasFocus());
  QTest::keyClicks(&box, QStringLiteral("7"));
  EXPECT_EQ(box.Text(), QStringLiteral("7"));
}

TEST_F(MaskedEditInWindow, ACharacterWithNowhereToGoIsRefusedAloud) {
  box.SetEditMask(QStringLiteral("99;0; "));
  QSignalSpy refused(&box, &MaskedEdit::KeyRefused);
  box.setFocus();
  QTest::keyClicks(&box, QStringLiteral("x"));  // no letter in a digit box
  QTest::keyClicks(&box, QStringLiteral("12"));
  QTest::keyClick(&box, Qt::Key_End);
  QTest::keyClicks(&box, QStringLiteral("3"));  // the box is full
  EXPECT_EQ(box.Text(), QStringLiteral("12"));
  ASSERT_EQ(refused.count(), 2);
  EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("x"));
  EXPECT_EQ(refused.at(1).at(0).toString(), QStringLiteral("3"));
}

TEST(MaskedEdit, TypingReadsAsTheVclText) {
  MaskedEdit box(QStringLiteral("99/99/9999;1;_"));
  box.show();
  EXPECT_EQ(box.Text(), QStringLiteral("  /  /    "));
  box.setFocus();
  box.setCursorPosition(0);
  QTest::keyClicks(&box, QStringLiteral("1412"));
  EXPECT_EQ(box.displayText(), QStringLiteral("14/12/____"));
  EXPECT_EQ(box.Text(), QStringLiteral("14/12/    "));
  QTest::keyClicks(&box, QStringLiteral("2023"));
  EXPECT_EQ(box.Text(), QStringLiteral("14/12/2023"));

  MaskedEdit digits(QStringLiteral("999;0; "));
  digits.show();
  digits.setCursorPosition(0);
  QTest::keyClicks(&digits, QStringLiteral("7x"));
  EXPECT_EQ(digits.Text(), QStringLiteral("7"));
  digits.SetText(QStringLiteral("007"));
  EXPECT_EQ(digits.Text(), QStringLiteral("007"));
  EXPECT_EQ(digits.text(), QStringLiteral("007"));
}

TEST(MaskedEdit, SetTextShowsBlanksAndReadsBack) {
  MaskedEdit rate(QStringLiteral("99,99;1; "));
  rate.SetText(QStringLiteral("5 ,  "));
  EXPECT_EQ(rate.displayText(), QStringLiteral("5 ,  "));
  EXPECT_EQ(rate.Text(), QStringLiteral("5 ,  "));
  rate.SetText(QStringLiteral("18,00"));
  EXPECT_EQ(rate.Text(), QStringLiteral("18,00"));
  // An empty position in front stays where it is.
  rate.SetText(QStringLiteral(" 5,00"));
  EXPECT_EQ(rate.displayText(), QStringLiteral(" 5,00"));
  EXPECT_EQ(rate.Text(), QStringLiteral(" 5,00"));

  MaskedEdit date(QStringLiteral("99/99/9999;1;_"));
  date.SetText(QStringLiteral("01/02/    "));
  EXPECT_EQ(date.displayText(), QStringLiteral("01/02/____"));
  EXPECT_EQ(date.Text(), QStringLiteral("01/02/    "));
}

TEST(MaskedEdit, ChangingTheMaskKeepsTheText) {
  MaskedEdit box;
  box.SetText(QStringLiteral("12"));
  EXPECT_EQ(box.Text(), QStringLiteral("12"));
  box.SetEditMask(QStringLiteral("9999;0; "));
  EXPECT_EQ(box.Text(), QStringLiteral("12"));
  EXPECT_EQ(box.EditMask(), QStringLiteral("9999;0; "));
  box.SetText(QStringLiteral("0012"));
  // From digits only to a date that keeps its slashes: the text is laid
  // position by position under the new mask.
  box.SetEditMask(QStringLiteral("99/99/9999;1;_"));
  EXPECT_EQ(box.displayText(), QStringLiteral("00/12/____"));
  box.SetEditMask(QString());
  EXPECT_TRUE(box.inputMask().isEmpty());
  box.setText(QStringLiteral("free text"));
  EXPECT_EQ(box.Text(), QStringLiteral("free text"));
}

}  // namespace
}  // namespace vcl
