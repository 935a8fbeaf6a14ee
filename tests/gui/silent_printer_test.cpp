// The bench on the real serial code while the printer keeps silent or goes
// away: the window stays live through the wait (the clock ticks, the
// palette and "&Executa" stay disabled), the status bar then says what
// happened, and a device that came back opens again from its radio.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "bench/form_ecf.h"
#include "commands/catalogue.h"
#include "commands/clock.h"
#include "platform/serial/serial_line.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/status_bar.h"
#include "protocol/text_cp1252.h"
#include "tests/e2e/emulator_on_pty.h"

namespace {

using ecf::test::EmulatorOnPty;

class PrinterOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
    bench::InstallSerialWaitPump();  // as provex does
  }
  void TearDown() override {
    form.reset();
    ecf::serial::SetWaitPump(nullptr);
    ecf::AppClock().Release();
  }

  // The window on Com1 of `device`, port opened with the time-out `seconds`.
  void Start(const std::string& device, const char* seconds) {
    ecf::serial::PortMap ports;
    ports.Map(1, device);
    serial = std::make_unique<ecf::serkalvo::SerkalvoLink>(ports);
    form = std::make_unique<bench::FormECF>(*serial);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Find<vcl::MaskedEdit>("Tempo")->SetText(QString::fromLatin1(seconds));
    Find<QRadioButton>("Com1")->click();
    ASSERT_TRUE(serial->IsOpen(1)) << serial->LastError();
  }

  template <class T = QWidget>
  T* Find(const char* name) const {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Hint() const { return Find<vcl::StatusBar>("ECFBarra")->PanelText(2); }
  QString Clock() const { return Find<vcl::StatusBar>("ECFBarra")->PanelText(1); }
  void Execute(const char* button) {
    QTest::mouseClick(Find<vcl::BevelPanel>(button), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("BtEnvia"), Qt::LeftButton);
  }

  std::unique_ptr<ecf::serkalvo::SerkalvoLink> serial;
  vcl::MessageRecorder messages;
  std::unique_ptr<bench::FormECF> form;
};

TEST_F(PrinterOnPty, ASilentPrinterLeavesTheWindowLiveAndIsNamedAfterTheWait) {
  ecf::emu::Faults faults;
  faults.silent = true;
  EmulatorOnPty printer(faults);
  ASSERT_TRUE(printer.started) << printer.front.Error();
  Start(printer.Device(), "1");

  // The clock moves on during the wait; the window shows it when its timer
  // ticks, which only happens if events are handled while the line waits.
  auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(timer, nullptr);
  timer->setInterval(100);
  QTimer advance;
  advance.setSingleShot(true);
  advance.setInterval(150);
  QObject::connect(&advance, &QTimer::timeout, [] { ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 31}); });
  struct Seen {
    int ticks = 0;
    QString clock;
    bool paletteEnabled = true, executaEnabled = true, cancelaEnabled = true;
    QString hint;
  } during;
  QObject::connect(timer, &QTimer::timeout, [&] {
    if (Find("BtEnvia")->isEnabled()) return;  // disabled from the send to its end: the exchange runs
    if (!advance.isActive() && during.ticks == 0) advance.start();
    ++during.ticks;
    during.clock = Clock();
    during.paletteEnabled = Find("ECF")->isEnabled();
    during.executaEnabled = Find("BtEnvia")->isEnabled();
    during.cancelaEnabled = Find("BtCancela")->isEnabled();
    during.hint = Hint();
  });

  Execute("Esc23");
  EXPECT_GE(during.ticks, 3);
  EXPECT_EQ(during.clock, QStringLiteral("Hora: 10:20:31"));
  EXPECT_FALSE(during.paletteEnabled);
  EXPECT_FALSE(during.executaEnabled);
  EXPECT_FALSE(during.cancelaEnabled);  // it could do nothing until the reply is in
  EXPECT_EQ(during.hint, QString::fromUtf8("Aguardando a resposta da impressora (até 1 s)..."));
  // After it: the reason in the status bar, the bench usable again.
  EXPECT_EQ(Hint(), QStringLiteral("Sem resposta da impressora em 1 s"));
  EXPECT_TRUE(Find("ECF")->isEnabled());
  EXPECT_TRUE(Find("BtEnvia")->isEnabled());
  EXPECT_TRUE(Find("BtCancela")->isEnabled());
  EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().join(" | ").toStdString();
}

TEST_F(PrinterOnPty, AFastReplyShowsNoWait) {
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();
  Start(printer.Device(), "5");
  Execute("Esc23");
  EXPECT_EQ(form->LastReply().substr(0, 2), ".+");
  EXPECT_EQ(Hint().toStdString(), ecf::Utf8FromCp1252(ecf::Lookup(23)->hint));
}

// A device that went away and came back at the same path: a click on its
// still checked radio opens it again, as the message asks.
TEST_F(PrinterOnPty, ACheckedPortOpensAgainAfterItsDeviceCameBack) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("printer").toStdString();
  ecf::emu::PtyOptions options;
  options.linkPath = path;
  auto first = std::make_unique<ecf::emu::PtyFront>();
  ASSERT_TRUE(first->Start(options)) << first->Error();
  Start(path, "1");

  first->Hangup();
  Execute("Esc23");
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_TRUE(messages.Requests()[0].detail.contains(QString::fromUtf8("foi desconectado")))
      << messages.Requests()[0].detail.toStdString();
  EXPECT_FALSE(serial->IsOpen(1));
  first.reset();

  ecf::emu::PtyFront second;
  ASSERT_TRUE(second.Start(options)) << second.Error();
  auto* com1 = Find<QRadioButton>("Com1");
  ASSERT_TRUE(com1->isChecked());
  QTest::mouseClick(com1, Qt::LeftButton);
  ASSERT_TRUE(serial->IsOpen(1)) << serial->LastError();
  QTest::mouseClick(Find<QPushButton>("BtEnvia"), Qt::LeftButton);
  EXPECT_EQ(form->LastReply().substr(0, 2), ".+");
  EXPECT_EQ(second.Printer().Received().size(), 1u);

  // A click on the checked radio of a live port opens it anew: still open.
  QTest::mouseClick(com1, Qt::LeftButton);
  EXPECT_TRUE(serial->IsOpen(1));
  EXPECT_EQ(messages.Requests().size(), 1u);
  form.reset();
}

}  // namespace
