// The main window's activation: after a message box, the About box or the
// help window it puts the defaults and presets back, and keeps the
// selection and the current command.
#include <QRadioButton>
#include <QWindow>
#include <QTimer>

#include "bench/form_ajuda.h"
#include "bench_fixture.h"
#include "platform/vcl/activation.h"
#include "platform/vcl/status_bar.h"

namespace benchtest {
namespace {

using Activation = BenchWindow;

// What the user had typed into the boxes that activation presets.
void TypeOverPresets(const std::function<void(const QString&, const QString&)>& set) {
  set("EdData", "01/01/2001");
  set("EdDataIni", "01/01/01");
  set("EdDataFim", "02/01/01");
  set("EdRedIni", "0123");
  set("EdRedFim", "0456");
  set("EdData35", "03/03/03");
}

TEST_F(Activation, StartPutsTheDefaultsIn) {
  EXPECT_EQ(Box("Tempo")->Text(), "05");
  EXPECT_EQ(form->CurrentCommand(), "00");
  EXPECT_EQ(Box("EdData")->Text(), "14/12/2023");
  EXPECT_EQ(Box("EdDataIni")->Text(), "14/12/23");
  EXPECT_EQ(Box("EdDataFim")->Text(), "14/12/23");
  EXPECT_EQ(Box("EdRedIni")->Text(), "0000");
  EXPECT_EQ(Box("EdRedFim")->Text(), "9999");
  EXPECT_EQ(Box("EdData35")->Text(), "14/12/23");
  EXPECT_EQ(FocusName(), "Porta");
  EXPECT_EQ(form->Handshake(), ecf::HandshakeMode::DsrDts);
  EXPECT_TRUE(Find<QRadioButton>("RadioButton2")->isChecked());
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(Find<QRadioButton>(QString("Com%1").arg(n))->isChecked());
}

// Every way back to the main window within the program runs the activation.
TEST_F(Activation, EveryReturnPutsTheDefaultsBackAndKeepsTheSelection) {
  const std::vector<std::pair<const char*, std::function<void(Activation&)>>> returns = {
      {"message box", [](Activation& t) { vcl::ShowMessage(t.form.get(), QStringLiteral("x")); }},
      {"About box",
       [](Activation& t) {
         QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
         QTest::mouseClick(t.Find("BtKalvo"), Qt::LeftButton);
         // The focus comes back when the window system makes the main window
         // active again (which the offscreen platform leaves to the caller).
         t.form->activateWindow();
         ASSERT_TRUE(QTest::qWaitFor([&t] { return QApplication::activeWindow() == t.form.get(); }));
       }},
      {"help window",
       [](Activation& t) {
         t.form->AJUDAClick();
         QWindow* help = t.form->Ajuda()->windowHandle();
         help->requestActivate();
         ASSERT_TRUE(QTest::qWaitFor([help] { return QGuiApplication::focusWindow() == help; }));
         t.form->activateWindow();
         ASSERT_TRUE(QTest::qWaitFor([&t] { return QGuiApplication::focusWindow() == t.form->windowHandle(); }));
       }},
  };
  for (const auto& [how, giveBack] : returns) {
    SCOPED_TRACE(how);
    Select("Esc15");
    Box("Tempo")->SetText("10");
    TypeOverPresets([this](const QString& name, const QString& text) { Box(name)->SetText(text); });
    Find<QRadioButton>("RadioButton1")->click();
    ASSERT_EQ(form->Handshake(), ecf::HandshakeMode::XonXoff);
    ecf::AppClock().Set(ecf::DateTime{2024, 2, 29, 23, 59, 58});

    giveBack(*this);

    EXPECT_EQ(Box("Tempo")->Text(), "05");
    EXPECT_EQ(Box("EdData")->Text(), "29/02/2024");
    EXPECT_EQ(Box("EdDataIni")->Text(), "29/02/24");
    EXPECT_EQ(Box("EdDataFim")->Text(), "29/02/24");
    EXPECT_EQ(Box("EdRedIni")->Text(), "0000");
    EXPECT_EQ(Box("EdRedFim")->Text(), "9999");
    EXPECT_EQ(Box("EdData35")->Text(), "29/02/24");
    EXPECT_EQ(form->Record().Text("EdRedIni"), "0000");
    EXPECT_EQ(Find<vcl::StatusBar>("ECFBarra")->PanelText(0), "Data: 29/02/2024");
    EXPECT_EQ(Find<vcl::StatusBar>("ECFBarra")->PanelText(1), "Hora: 23:59:58");
    EXPECT_EQ(FocusName(), "Porta");
    EXPECT_EQ(form->Handshake(), ecf::HandshakeMode::XonXoff);  // from the radio still checked
    // The selection stays, and with it the command Executa sends.
    EXPECT_EQ(form->CurrentCommand(), "15");
    EXPECT_TRUE(Find("Panel15")->isVisible());
    EXPECT_EQ(Find<vcl::BevelPanel>("Esc15")->BevelOuter(), vcl::Bevel::Lowered);
    EXPECT_TRUE(Find("BtEnvia")->isEnabled());

    Find<QRadioButton>("RadioButton2")->click();
    ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  }
}

TEST_F(Activation, ExecutaAfterAMessageSendsTheShownCommandFreshlyComposed) {
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);
  Select("Esc13");
  vcl::ShowMessage(form.get(), QStringLiteral("x"));
  QTest::mouseClick(Find("Sim13"), Qt::LeftButton);
  PressExecuta();
  ASSERT_FALSE(printer.Received().empty());
  EXPECT_EQ(printer.Received().back(), kEsc + ".13S}");
}

TEST_F(Activation, SwitchingToAnotherProgramIsNoActivation) {
  Box("Tempo")->SetText("10");
  // The window loses the focus to nothing (another program) and gets it back.
  QApplication::setActiveWindow(nullptr);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(Box("Tempo")->Text(), "10");
}

}  // namespace
}  // namespace benchtest
