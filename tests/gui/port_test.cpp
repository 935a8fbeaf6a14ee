// The port area: opening a port by its radio with the time-out typed, the
// port opened before closed first, a failed open, a time-out that is no
// number, and closing the window.
#include <QRadioButton>

#include "bench_fixture.h"
#include "platform/serkalvo/serkalvo_link.h"

namespace benchtest {
namespace {

class Ports : public BenchWindow {
 public:
  void SetUp() override {
    BenchWindow::SetUp();
    Open(link);
  }
  void Choose(int port) { QTest::mouseClick(Find(QString("Com%1").arg(port)), Qt::LeftButton); }
  int Checked() {
    for (int n = 1; n <= 5; ++n)
      if (Find<QRadioButton>(QString("Com%1").arg(n))->isChecked()) return n;
    return 0;
  }
  RecordingLink link;
};

using Calls = std::vector<std::string>;

TEST_F(Ports, NoPortAtStart) {
  EXPECT_EQ(Checked(), 0);
  EXPECT_TRUE(link.calls.empty());
  EXPECT_TRUE(Find("ECF")->isEnabled());
}

TEST_F(Ports, ChoosingAPortOpensItWithTheTimeOutTyped) {
  Choose(1);
  EXPECT_EQ(link.calls, (Calls{"close 1", "open 1 5"}));
  EXPECT_EQ(form->OpenedPort(), 1);

  link.calls.clear();
  Box("Tempo")->SetText("12");
  Choose(4);
  EXPECT_EQ(link.calls, (Calls{"close 1", "close 4", "open 4 12"}));
  EXPECT_EQ(Checked(), 4);
  EXPECT_EQ(form->OpenedPort(), 4);
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(Ports, FailedOpenLeavesNoPortChecked) {
  link.openSucceeds = false;
  link.error = "Com2: sem permissão para abrir /dev/ttyS1: o usuário precisa pertencer ao grupo dialout";
  Choose(2);
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].text, QString::fromUtf8("Erro na Abertura da Porta!"));
  EXPECT_EQ(messages.Requests()[0].detail.toStdString(), link.error);
  EXPECT_EQ(Checked(), 0);
  EXPECT_EQ(form->OpenedPort(), 0);

  // On the real link, a device that is not there is named in Portuguese,
  // the system's own words behind.
  ecf::serial::PortMap ports;
  ports.Map(3, "/dev/no-such-printer");
  ecf::serkalvo::SerkalvoLink serial(ports);
  Open(serial);
  Choose(3);
  ASSERT_EQ(messages.Requests().size(), 2u);
  const std::string detail = messages.Requests()[1].detail.toStdString();
  EXPECT_EQ(detail.rfind("Com3: dispositivo /dev/no-such-printer não encontrado (", 0), 0u) << detail;
  EXPECT_EQ(Checked(), 0);
  Open(link);

  // Closing the window then closes nothing.
  link.calls.clear();
  form->close();
  EXPECT_TRUE(link.calls.empty());
}

TEST_F(Ports, TimeOutThatIsNoNumberOpensNothing) {
  Choose(3);
  link.calls.clear();
  Box("Tempo")->SetText("");
  Choose(5);
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].startsWith(QString::fromUtf8("Timeout inválido")));
  EXPECT_EQ(link.calls, (Calls{"close 3", "close 5"}));  // the port opened before is closed too
  EXPECT_EQ(Checked(), 0);
  EXPECT_EQ(form->OpenedPort(), 0);
  EXPECT_EQ(Box("Tempo")->Text(), "05");  // the message's activation put the default back
}

TEST_F(Ports, ClosingTheWindowClosesTheOpenPort) {
  Choose(2);
  link.calls.clear();
  form->close();
  EXPECT_EQ(link.calls, (Calls{"close 2"}));
}

TEST_F(Ports, OpeningEnablesThePalette) {
  Find("ECF")->setEnabled(false);
  Choose(1);
  EXPECT_TRUE(Find("ECF")->isEnabled());
}

}  // namespace
}  // namespace benchtest
