// The bench's reading capture end to end: the window, the serial link
// library and the serial line to the emulated printer on a pseudo-terminal.
// What the printer logs is what went down the line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

#include "bench/form_ecf.h"
#include "commands/clock.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "tests/e2e/emulator_on_pty.h"
#include "tests/support/fake_links.h"

namespace {

using ecf::test::EmulatorOnPty;
using ecf::test::Joined;
using ecf::test::ReadFile;
using ecf::test::ReferenceLines;

// The request the capture panel is expected to send first, with ESC as a real byte. ReferenceLines
// works out the expected day file from the printer's start state and this request. The printer's
// log shows the same request with ESC written as "<ESC>".
const std::string kStart = std::string(1, ecf::kEsc) + ".1500010040#}";

// The serial link, with a hook after every line request has been answered.
using ecf::test::WatchedSerialLink;

class CaptureOnSerialLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last test resets the form between its cases. This keeps the application from quitting
    // when that only window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Start moves into the printer's folder, so the directory in use before it is kept here and
    // put back in TearDown.
    previousDir_ = QDir::currentPath();
    // The clock is pinned so the day file always gets the one name that DayFile and the last test
    // look for.
    ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  }
  void TearDown() override {
    // The form is dropped first, while the directory is still the printer's folder and the clock
    // is still pinned.
    form.reset();
    QDir::setCurrent(previousDir_);
    ecf::AppClock().Release();
  }

  // The printer on its pseudo-terminal, the window on port 1 of it, the
  // capture panel chosen with reductions 1 to 40.
  void Start(const ecf::emu::Faults& faults = {}, const char* timeout = "05") {
    // Every call builds a fresh emulator with the given faults. In the fault loop the previous
    // printer is replaced only after the form holding its port has been reset.
    printer = std::make_unique<EmulatorOnPty>(faults);
    ASSERT_TRUE(printer->started) << printer->front.Error();
    // The capture writes its day file into the working directory, which here is the printer's
    // folder where FilePath looks.
    ASSERT_TRUE(QDir::setCurrent(printer->dir.path()));
    ecf::serial::PortMap ports;
    // Port 1 of the map points at the pseudo-terminal, so the Com1 radio opens the printer's line.
    ports.Map(1, printer->Device());
    serial = std::make_unique<ecf::serkalvo::SerkalvoLink>(ports);
    // The form is handed the wrapper rather than the serial link itself, so afterLineRequest sees
    // every line request the capture makes.
    link = std::make_unique<WatchedSerialLink>(*serial);
    form = std::make_unique<bench::FormECF>(*link);
    form->show();
    form->activateWindow();
    // The window must be active before typing, or the key clicks below would not reach the focused
    // edits.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Five by default; the fault cases pass "01" so that a printer that never answers ends the
    // capture sooner.
    Find<vcl::MaskedEdit>("Tempo")->SetText(QString::fromLatin1(timeout));
    // Clicking Com1 is what opens the port, and the assertion checks that the serial library
    // really holds it open.
    Find<QRadioButton>("Com1")->click();
    ASSERT_TRUE(serial->IsOpen(1)) << serial->LastError();
    QTest::mouseClick(Find<vcl::BevelPanel>("TAVO"), Qt::LeftButton);
    // Each box gets focus as if tabbed into, then takes typed keys the way a user would enter the
    // range.
    for (const auto& [box, text] : {std::pair{"EdTavoIni", "1"}, std::pair{"EdTavoFim", "40"}}) {
      Find<vcl::MaskedEdit>(box)->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(Find<vcl::MaskedEdit>(box), QString::fromLatin1(text));
    }
  }

  template <class T = QWidget>
  T* Find(const char* name) const {
    // findChild searches the whole widget tree by object name. A missing control records a failure
    // naming it and returns null.
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void PressExecuta() { QTest::mouseClick(Find<QPushButton>("BtEnvia"), Qt::LeftButton); }
  std::string DayFile() const { return ReadFile(printer->FilePath("14122023.KLV")); }
  // Counts log entries equal to shown. The log writes ESC as "<ESC>", so callers pass that
  // spelling.
  long Logged(const std::string& shown) const {
    const auto log = printer->Log();
    return std::count(log.begin(), log.end(), shown);
  }

  QString previousDir_;
  std::unique_ptr<EmulatorOnPty> printer;
  std::unique_ptr<ecf::serkalvo::SerkalvoLink> serial;
  std::unique_ptr<WatchedSerialLink> link;
  // Answers Yes to every question, so the overwrite question in the cancel test is accepted.
  // Requests and Texts keep what was asked.
  vcl::MessageRecorder messages{vcl::MessageAnswer::Yes};
  // Declared last, so it is destroyed before link, serial and printer, all of which it uses.
  std::unique_ptr<bench::FormECF> form;
};

TEST_F(CaptureOnSerialLine, AWholeReadingReachesTheFile) {
  Start();
  PressExecuta();
  const std::vector<std::string> expected = ReferenceLines(*printer->startState, kStart);
  // A whole reading of this range gives 43 lines.
  ASSERT_EQ(expected.size(), 43u);
  EXPECT_EQ(DayFile(), Joined(expected));
  // The start request goes out once, then there is one line request per line. No interrupt is sent
  // when the reading ends on its own.
  EXPECT_EQ(Logged("<ESC>.1500010040#}"), 1);
  EXPECT_EQ(Logged("<ESC>.++}"), 43);
  EXPECT_EQ(Logged("<ESC>.41N}"), 0);
  EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().join(" | ").toStdString();
  // ECF is enabled again once the capture is over.
  EXPECT_TRUE(Find("ECF")->isEnabled());
}

TEST_F(CaptureOnSerialLine, CancelaStopsThePrinterWhichTakesTheNextCommand) {
  Start();
  // Runs after every answered line request. At the tenth, Cancela is clicked through the event
  // queue, so the click is handled while the capture is waiting rather than inside the link call.
  link->afterLineRequest = [&](int requests) {
    if (requests == 10) QMetaObject::invokeMethod(Find<QPushButton>("BtCancela"), "click", Qt::QueuedConnection);
  };
  PressExecuta();
  EXPECT_EQ(DayFile(), Joined(ReferenceLines(*printer->startState, kStart), 11));
  EXPECT_EQ(Logged("<ESC>.++}"), 10);
  // Cancelling sends the interrupt exactly once.
  EXPECT_EQ(Logged("<ESC>.41N}"), 1);
  EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().join(" | ").toStdString();

  // No reading is left running: the next capture is taken whole.
  link->afterLineRequest = nullptr;
  // TAVO is chosen again and the capture rerun. Its start request is the second one logged, and
  // the line requests rise by a full 43, which shows nothing from the cancelled reading was still
  // running.
  QTest::mouseClick(Find<vcl::BevelPanel>("TAVO"), Qt::LeftButton);
  PressExecuta();
  EXPECT_EQ(Logged("<ESC>.1500010040#}"), 2);
  EXPECT_EQ(DayFile().substr(0, 3), "   ");
  EXPECT_EQ(Logged("<ESC>.++}"), 10 + 43);
  // The only message is the overwrite question for the existing day file. The recorder answers Yes
  // to it, so the file is replaced.
  EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8("O arquivo 14122023.KLV já existe. Deseja substituí-lo?")});
}

TEST_F(CaptureOnSerialLine, AnErrorAtLineNInterruptsTheReading) {
  ecf::emu::Faults faults;
  faults.errorAtLine = 7;
  Start(faults);
  PressExecuta();
  const std::vector<std::string> good = ReferenceLines(*printer->startState, kStart);
  ASSERT_EQ(good.size(), 6u);
  EXPECT_EQ(DayFile(), Joined(good));
  EXPECT_EQ(Logged("<ESC>.++}"), 6);
  EXPECT_EQ(Logged("<ESC>.41N}"), 1);
  EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8("Erro na Impressora")});
  EXPECT_TRUE(Find("ECF")->isEnabled());
}

// Replies that are no whole reply end the capture at once: the printer is
// interrupted, no blank line stands for them, and the user is told why.
TEST_F(CaptureOnSerialLine, RepliesThatAreNoWholeReplyEndTheCaptureWithTheirReason) {
  struct Case {
    const char* fault;
    const char* message;
    // Only the overlong case leaves a day file behind.
    bool file;  // the cut reply is kept as it came
  } cases[] = {
      {"garbage", "A impressora enviou uma resposta inválida", false},
      {"no-brace", "A resposta da impressora não terminou com \"}\"", false},
      {"overlong", "A impressora enviou uma resposta com mais de 255 caracteres", true},
      {"silent", "A impressora não respondeu.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Each case starts from a fresh form and an empty recorder. The form goes before Start
    // replaces the printer it talks to.
    form.reset();
    messages.Clear();
    ecf::emu::Faults faults;
    ASSERT_TRUE(ecf::emu::ParseFault(c.fault, faults));
    Start(faults, "01");
    PressExecuta();
    ASSERT_EQ(messages.Requests().size(), 1u) << messages.Texts().join(" | ").toStdString();
    // Compared with startsWith, so any text after the reason does not fail the check.
    EXPECT_TRUE(messages.Requests()[0].text.startsWith(QString::fromUtf8(c.message)))
        << messages.Requests()[0].text.toStdString();
    EXPECT_EQ(Logged("<ESC>.41N}"), 1);
    // The start reply already fails, so not a single line request is made.
    EXPECT_EQ(Logged("<ESC>.++}"), 0);
    EXPECT_EQ(QFile::exists(QString::fromStdString(printer->FilePath("14122023.KLV"))), c.file);
    if (c.file) {
      const std::string file = DayFile();
      // The 255 characters of the cut reply plus two further bytes.
      EXPECT_EQ(file.size(), 255u + 2u);
      EXPECT_EQ(file.substr(0, 6), ".+0000");
    }
    EXPECT_TRUE(Find("ECF")->isEnabled());
  }
}

}  // namespace
