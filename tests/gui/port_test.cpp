// The port area: opening a port by its radio with the time-out typed, the
// port opened before closed once the new one is open, a failed open and a
// time-out that is no number keeping the open port, the checked radio
// choosing its port again, what the status bar says, and closing the window.
#include <QRadioButton>

#include "bench_fixture.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/status_bar.h"
#include "platform/vcl/system_text.h"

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
  QString Note() { return Find<vcl::StatusBar>("ECFBarra")->PanelText(2); }
  RecordingLink link;
};

// A link on which one port's device is missing.
class LinkWithoutPort : public RecordingLink {
 public:
  explicit LinkWithoutPort(int missing) : missing_(missing) {}
  bool OpenPort(int port, std::uint16_t timeout) override {
    openSucceeds = port != missing_;
    error = openSucceeds ? "" : "Com" + std::to_string(port) + ": dispositivo /dev/ttyS4 não encontrado";
    return RecordingLink::OpenPort(port, timeout);
  }

 private:
  int missing_;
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
  EXPECT_EQ(Note(), "Com1 aberta");

  // The new port is open before the old one is closed.
  link.calls.clear();
  Box("Tempo")->SetText("12");
  Choose(4);
  EXPECT_EQ(link.calls, (Calls{"close 4", "open 4 12", "close 1"}));
  EXPECT_EQ(Checked(), 4);
  EXPECT_EQ(form->OpenedPort(), 4);
  EXPECT_EQ(Note(), "Com4 aberta; Com1 fechada");
  EXPECT_TRUE(messages.Texts().isEmpty());
}

// Clicking the radio checked already opens its port again with the
// time-out the box shows.
TEST_F(Ports, ChoosingTheCheckedPortAgainTakesTheTimeOutShown) {
  Choose(2);
  link.calls.clear();
  Box("Tempo")->SetText("15");
  Choose(2);
  EXPECT_EQ(link.calls, (Calls{"close 2", "open 2 15"}));
  EXPECT_EQ(Checked(), 2);
  EXPECT_EQ(form->OpenedPort(), 2);
  EXPECT_EQ(Note(), "Com2 aberta de novo, Timeout 15 s");
}

// A port that cannot be opened leaves the working one open, its radio
// checked, and "&Executa" still sends on it.
TEST_F(Ports, APortThatCannotBeOpenedKeepsTheOneOpen) {
  LinkWithoutPort missing5(5);
  Open(missing5);
  Choose(1);
  missing5.calls.clear();
  Choose(5);
  EXPECT_EQ(missing5.calls, (Calls{"close 5", "open 5 5"}));  // Com1 untouched
  EXPECT_EQ(Checked(), 1);
  EXPECT_EQ(form->OpenedPort(), 1);
  EXPECT_EQ(Note(), QString::fromUtf8("Com5 não foi aberta; Com1 continua aberta"));
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].text, QString::fromUtf8("Erro na Abertura da Porta!"));
  EXPECT_EQ(messages.Requests()[0].detail, QString::fromUtf8("Com5: dispositivo /dev/ttyS4 não encontrado"));

  missing5.calls.clear();
  Select("Esc23");
  PressExecuta();
  EXPECT_EQ(missing5.calls, (Calls{"dsr " + kEsc + ".23}"}));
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
  // The system's own words stand behind only where they are not English.
  const std::string detail = messages.Requests()[1].detail.toStdString();
  const std::string line = "Com3: dispositivo /dev/no-such-printer não encontrado";
  EXPECT_EQ(detail.rfind(line, 0), 0u) << detail;
  if (detail != line) {
    ASSERT_GT(detail.size(), line.size() + 3) << detail;
    EXPECT_FALSE(vcl::IsEnglishSystemText(detail.substr(line.size() + 2, detail.size() - line.size() - 3))) << detail;
  }
  EXPECT_EQ(Checked(), 0);
  Open(link);

  // Closing the window then closes nothing.
  link.calls.clear();
  form->close();
  EXPECT_TRUE(link.calls.empty());
}

TEST_F(Ports, TimeOutThatIsNoNumberOpensNothingAndKeepsTheOpenPort) {
  Choose(3);
  link.calls.clear();
  for (int port : {5, 3}) {  // another port, and the open one again
    SCOPED_TRACE(port);
    messages.Clear();
    Box("Tempo")->SetText("");
    Choose(port);
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts()[0].startsWith(QString::fromUtf8("Timeout inválido")));
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(Checked(), 3);
    EXPECT_EQ(form->OpenedPort(), 3);
    EXPECT_EQ(Note(), QString::fromUtf8("Timeout inválido; Com3 continua aberta"));
    EXPECT_EQ(Box("Tempo")->Text(), "05");  // the message's activation put the default back
  }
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

struct SystemTextCase {
  const char* message;
  const char* shown;
};

// The system's words behind our line stay only where they are not English.
TEST(SystemText, EnglishSystemWordsAreLeftOut) {
  const SystemTextCase cases[] = {
      {"Com5: dispositivo /dev/ttyS4 não encontrado (No such file or directory)",
       "Com5: dispositivo /dev/ttyS4 não encontrado"},
      {"Com1: o dispositivo /dev/ttyS0 está ocupado ou bloqueado por outro programa (Permission error while "
       "locking the device)",
       "Com1: o dispositivo /dev/ttyS0 está ocupado ou bloqueado por outro programa"},
      {"/dev/ttyUSB0: falha ao ler: Input/output error", "/dev/ttyUSB0: falha ao ler"},
      // Portuguese system words, and our own words in parentheses or after a colon, stay.
      {"Com3: dispositivo /dev/x não encontrado (Arquivo ou diretório inexistente)",
       "Com3: dispositivo /dev/x não encontrado (Arquivo ou diretório inexistente)"},
      {"o dispositivo /dev/ttyUSB0 foi desconectado (removido ou fechado)",
       "o dispositivo /dev/ttyUSB0 foi desconectado (removido ou fechado)"},
      {"/dev/ttyS0: a resposta não terminou com \"}\" em 5 s (12 caracteres chegaram)",
       "/dev/ttyS0: a resposta não terminou com \"}\" em 5 s (12 caracteres chegaram)"},
      {"Com2: sem permissão para abrir /dev/ttyS1: o usuário precisa pertencer ao grupo dialout",
       "Com2: sem permissão para abrir /dev/ttyS1: o usuário precisa pertencer ao grupo dialout"},
      {"", ""},
  };
  for (const SystemTextCase& c : cases) EXPECT_EQ(vcl::WithoutEnglishSystemText(c.message), c.shown) << c.message;
  EXPECT_TRUE(vcl::IsEnglishSystemText("No such file or directory"));
  EXPECT_TRUE(vcl::IsEnglishSystemText("Permission error while locking the device"));
  EXPECT_FALSE(vcl::IsEnglishSystemText("removido ou fechado"));
  EXPECT_FALSE(vcl::IsEnglishSystemText("Arquivo ou diretório inexistente"));
}

}  // namespace
}  // namespace benchtest
