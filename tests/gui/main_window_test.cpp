// The main window's look where it is fixed: title, size, regions, palette
// buttons and image buttons, a bevel's edges, status bar, clock; the About box.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "bench/form_sobre.h"
#include "bench_fixture.h"
#include "commands/catalogue.h"
#include "platform/vcl/status_bar.h"

namespace benchtest {
namespace {

using MainWindow = BenchWindow;

TEST_F(MainWindow, TitleSizeAndRegions) {
  EXPECT_EQ(form->objectName(), "FormECF");
  // The title carries exactly 36 spaces between the program name and the version tag, so any
  // change in that padding fails this exact comparison.
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Provex - Aplicativo de teste do ECF Kalvo") + QString(36, ' ') +
                                     QString::fromUtf8("[VERSÃO 1.1]"));
  EXPECT_EQ(form->size(), QSize(627, 425));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());  // no resizing
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

  struct Region {
    const char* name;
    int top, height;
  };
  // The regions stack with no gap: each top is the previous top plus its height (0+34=34,
  // 34+145=179, 179+141=320, 320+82=402), and 402+23=425 is the window's height.
  const Region regions[] = {{"PanelPorta", 0, 34},
                            {"ECF", 34, 145},
                            {"ECFParametros", 179, 141},
                            {"ECFResposta", 320, 82},
                            {"ECFBarra", 402, 23}};
  for (const auto& r : regions) {
    const QWidget* w = Find(r.name);
    EXPECT_EQ(w->geometry(), QRect(0, r.top, 627, r.height)) << r.name;
  }
  // The command palette panel is lowered on both its outer and inner bevel.
  EXPECT_EQ(Find<vcl::BevelPanel>("ECF")->BevelOuter(), vcl::Bevel::Lowered);
  EXPECT_EQ(Find<vcl::BevelPanel>("ECF")->BevelInner(), vcl::Bevel::Lowered);
  EXPECT_EQ(Find("ECFParametros")->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_FALSE(Find("ECFResposta")->isEnabled());
  EXPECT_FALSE(Find("BtEnvia")->isEnabled());
  EXPECT_FALSE(Find("BtCancela")->isEnabled());
  EXPECT_EQ(Find<QPushButton>("BtEnvia")->text(), "&Executa");
  EXPECT_EQ(Find<QPushButton>("BtCancela")->text(), "&Cancela");
  EXPECT_EQ(Find<QLabel>("LParametro")->text(), QString::fromUtf8("Parâmetros:"));

  const auto* memoComando = Find<QPlainTextEdit>("MemoComando");
  const auto* memoResposta = Find<QPlainTextEdit>("MemoResposta");
  EXPECT_TRUE(memoComando->isReadOnly());
  EXPECT_EQ(memoComando->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
  EXPECT_EQ(memoComando->palette().color(QPalette::Active, QPalette::Text), QColor(0, 255, 0));
  EXPECT_EQ(memoResposta->palette().color(QPalette::Active, QPalette::Text), QColor(255, 255, 0));
  EXPECT_EQ(memoResposta->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(MainWindow, PaletteButtonsStandOnTheirGrid) {
  int count = 0;
  for (const ecf::CatalogueEntry* entry : ecf::PaletteEntries()) {
    const auto* b = Find<vcl::BevelPanel>(QString::fromStdString(entry->control));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentWidget()->objectName(), "ECF");
    // Every palette button is 53 by 26 pixels, placed at its catalogue entry's left and top inside
    // the "ECF" panel.
    EXPECT_EQ(b->geometry(), QRect(entry->left, entry->top, 53, 26)) << entry->control;
    // The catalogue's hint and caption go through Utf8FromCp1252 before being compared with the
    // widget's strings.
    EXPECT_EQ(b->toolTip().toStdString(), ecf::Utf8FromCp1252(entry->hint));
    EXPECT_EQ(b->Caption().toStdString(), ecf::Utf8FromCp1252(entry->caption));
    EXPECT_TRUE(b->font().bold());
    EXPECT_EQ(b->font().pixelSize(), 11);
    // A click takes no focus; Tab reaches the palette at one button only.
    EXPECT_EQ(b->focusPolicy(), entry->number == 1 ? Qt::TabFocus : Qt::NoFocus);
    EXPECT_EQ(b->BevelInner(), vcl::Bevel::Raised);
    EXPECT_EQ(b->BevelOuter(), vcl::Bevel::Raised);
    EXPECT_EQ(b->CaptionColor(), QColor(0, 0, 128));
    ++count;
  }
  // The count matches the entries PaletteEntries returns, so an entry without a widget fails at
  // the ASSERT above, not here.
  EXPECT_EQ(count, 51);
  // These three buttons sit off the regular rows, so their positions are checked one by one; ESC52
  // is one pixel higher than ESC51.
  EXPECT_EQ(Find("ESC51")->pos(), QPoint(453, 114));
  EXPECT_EQ(Find("ESC52")->pos(), QPoint(507, 113));
  EXPECT_EQ(Find("TAVO")->pos(), QPoint(565, 115));
  // No child named "Esc32" may exist on the window.
  EXPECT_EQ(form->findChild<QWidget*>("Esc32"), nullptr);
}

// A bevelled panel's edges pixel by pixel: the single border, then a raised
// bevel and a lowered one inside it, the bottom and right edges of each
// taking the corners they share with the top and left.
TEST(BevelPanelLook, EdgesArePaintedPixelByPixel) {
  vcl::BevelPanel panel;
  panel.resize(8, 6);
  panel.SetBorderSingle(true);
  // The pixels below show the first argument on the inner ring (inset 2) and the second on the
  // outer ring (inset 1) inside the one-pixel border.
  panel.SetBevels(vcl::Bevel::Lowered, vcl::Bevel::Raised);
  const QImage image = panel.grab().toImage();
  ASSERT_EQ(image.size(), QSize(8, 6));
  const QColor border(64, 64, 64), light(255, 255, 255), shadow(128, 128, 128);
  // On the raised ring the top-right (6,1) and bottom-left (1,4) are shadow, because the right and
  // bottom edges take them. On the lowered ring (x 2 to 5, y 2 to 3) the same corners (5,2) and
  // (2,3) are light.
  const struct {
    int x, y;
    QColor color;
  } cases[] = {
      {0, 0, border}, {7, 0, border}, {0, 5, border}, {7, 5, border}, {3, 0, border}, {0, 3, border},  // border
      {1, 1, light},  {4, 1, light},  {1, 3, light},  {6, 4, shadow}, {3, 4, shadow}, {6, 2, shadow},  // raised
      {6, 1, shadow}, {1, 4, shadow},                                                                  // its corners
      {2, 2, shadow}, {4, 2, shadow}, {3, 3, light},  {5, 3, light},  {5, 2, light},  {2, 3, light},   // lowered
  };
  // QColor::rgb() returns the colour as opaque, so any alpha in the grabbed image does not affect
  // the comparison.
  for (const auto& c : cases) EXPECT_EQ(image.pixelColor(c.x, c.y).rgb(), c.color.rgb()) << c.x << "," << c.y;
}

TEST_F(MainWindow, ImageButtons) {
  struct Image {
    const char* name;
    int top;
    const char* tip;
    bool visible;
  };
  const Image images[] = {
      {"BtAjuda", 29, "Ajuda", false}, {"BtKalvo", 52, "Sobre", true}, {"BtSair", 77, "Sair do Programa", true}};
  for (const auto& i : images) {
    const auto* b = Find<QToolButton>(i.name);
    // All three image buttons share the column at x 576 and are 25 pixels square, stacked by their
    // tops.
    EXPECT_EQ(b->geometry(), QRect(576, i.top, 25, 25)) << i.name;
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(i.tip));
    EXPECT_EQ(b->isVisible(), i.visible) << i.name;
    EXPECT_FALSE(b->icon().isNull());
    // A pixmap must also exist for the disabled mode, so a disabled button still shows an image.
    EXPECT_FALSE(b->icon().pixmap(19, QIcon::Disabled).isNull());
  }
}

TEST_F(MainWindow, StatusBarClock) {
  const auto* bar = Find<vcl::StatusBar>("ECFBarra");
  ASSERT_EQ(bar->PanelCount(), 3);
  // The panel's rectangle is two pixels narrower than the 100 it is compared against.
  EXPECT_EQ(bar->PanelRect(0).width() + 2, 100);
  EXPECT_EQ(bar->PanelText(0), "Data: 14/12/2023");
  EXPECT_EQ(bar->PanelText(1), "Hora: 10:20:30");
  EXPECT_EQ(bar->PanelText(2), "");

  const auto* timer = Find<QTimer>("Timer1");
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 1000);
  // A time just after midnight on the next day changes both the date and the time text, and shows
  // that hours are padded with zeros.
  ecf::AppClock().Set(ecf::DateTime{2023, 12, 15, 0, 0, 1});
  // The slot is called directly, so the test does not wait for the one-second timer.
  form->Timer1Timer();
  EXPECT_EQ(bar->PanelText(0), "Data: 15/12/2023");
  EXPECT_EQ(bar->PanelText(1), "Hora: 00:00:01");
}

// Closes the modal window that opens next, from the event loop it runs.
void CloseNextModal(std::function<void(QWidget*)> look = {}) {
  // A zero-delay single shot runs only once an event loop processes it, here the modal box's own
  // loop, while the click that opened the box is still blocked.
  QTimer::singleShot(0, [look] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    // The check runs before close so it sees the box while it is still open; a failing ASSERT
    // inside only leaves this lambda.
    if (look) look(modal);
    modal->close();
  });
}

TEST_F(MainWindow, AboutBoxShowsTheSameEveryTime) {
  // Opening the box twice shows that the second opening looks the same as the first.
  for (int round = 0; round < 2; ++round) {
    bool looked = false;
    CloseNextModal([&looked](QWidget* modal) {
      looked = true;
      EXPECT_EQ(modal->objectName(), "FormSobre");
      EXPECT_EQ(modal->windowTitle(), "Sobre");
      EXPECT_EQ(modal->size(), QSize(332, 165));
      EXPECT_EQ(modal->findChild<QLabel*>("Image1")->geometry(), QRect(8, 16, 105, 113));
      const auto* black = modal->findChild<QLabel*>("Label1");
      const auto* blue = modal->findChild<QLabel*>("Label5");
      EXPECT_EQ(black->text(), "Provex");
      EXPECT_EQ(blue->text(), "Provex");
      EXPECT_EQ(black->pos(), QPoint(120, 16));
      EXPECT_EQ(blue->pos(), QPoint(124, 13));
      EXPECT_EQ(blue->font().pixelSize(), 43);
      EXPECT_TRUE(blue->font().bold() && blue->font().italic());
      EXPECT_EQ(blue->palette().color(QPalette::WindowText), QColor(0, 0, 255));
      EXPECT_EQ(modal->findChild<QLabel*>("Label2")->text(),
                QString::fromUtf8("Aplicativo para testes do ECF  Versão 1.1"));
    });
    // The click returns only after the modal loop ends, so "looked" is already set when it is
    // checked.
    QTest::mouseClick(Find("BtKalvo"), Qt::LeftButton);
    EXPECT_TRUE(looked);
    // Sobre() still returns the box after it is closed, now hidden.
    EXPECT_FALSE(form->Sobre()->isVisible());
  }
}

TEST_F(MainWindow, AboutBoxTakesAllInputWhileOpen) {
  bool tried = false;
  // Clicks through the window system, where a modal box stops them.
  auto clickThroughWindow = [this](const char* name) {
    QWidget* w = Find(name);
    // Clicking the window handle at the point mapped into the form sends the event through the
    // window system, where a modal box blocks it. A click sent straight to the widget would get
    // past the modal block.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, w->mapTo(form.get(), w->rect().center()));
  };
  CloseNextModal([&](QWidget*) {
    tried = true;
    clickThroughWindow("Esc01");
    clickThroughWindow("Com1");
  });
  QTest::mouseClick(Find("BtKalvo"), Qt::LeftButton);
  ASSERT_TRUE(tried);
  // With the box open, neither click takes effect: the command stays "00", its panel stays hidden
  // and no port is opened.
  EXPECT_EQ(form->CurrentCommand(), "00");
  EXPECT_FALSE(Find("Panel01")->isVisible());
  EXPECT_EQ(form->OpenedPort(), 0);
  // The same clicks once the box is gone do select and open.
  clickThroughWindow("Esc01");
  clickThroughWindow("Com1");
  EXPECT_EQ(form->CurrentCommand(), "01");
  EXPECT_EQ(form->OpenedPort(), 1);
}

TEST_F(MainWindow, BtSairClosesTheWindowAndItsPort) {
  RecordingLink link;
  Open(link);
  QTest::mouseClick(Find("Com3"), Qt::LeftButton);
  // The calls made while opening port 3 are dropped, so only what BtSair causes is recorded.
  link.calls.clear();
  QTest::mouseClick(Find("BtSair"), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  // Exactly one call reaches the link: closing port 3.
  EXPECT_EQ(link.calls, std::vector<std::string>{"close 3"});
}

}  // namespace
}  // namespace benchtest
