// The bench's reading capture (TAVO, rule 53 of "&Executa") against the
// emulated printer in process: the three readings with their commands and
// files, the log, "&Cancela" and closing in mid-reading, printer errors and
// silence, bad dates, files that cannot be made or written, the question
// before a day's file is replaced, and what a running capture ignores.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <csignal>

#include "bench/form_ecf.h"
#include "bench/parameter_panels.h"
#include "commands/clock.h"
#include "emulator/fronts.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/status_bar.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"
#include "tests/support/fake_links.h"

namespace {

const std::string kEsc(1, ecf::kEsc);
const char kDayFile[] = "14122023.KLV";  // the fixed clock's day

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every command the bench hands to the link, with a hook that runs after a
// line request has been answered, while the capture is between two lines.
using ecf::test::WatchedSerialLink;
// Replies given in order, for replies the emulated printer never gives;
// ".+0000}" (the interrupt's answer) once they run out.
using ecf::test::FakeSerialLink;

// The file a capture should give, worked out on a copy of the printer: the
// parsed reply to the start command and to every line request, each with
// CR LF, up to the end of the reading or the first error or silence.
std::vector<std::string> ReferenceLines(ecf::emu::EmulatedPrinter printer, const std::string& start) {
  std::vector<std::string> lines;
  for (std::optional<std::string> reply = printer.Handle(start); reply;
       reply = printer.Handle(ecf::NextLineCommand())) {
    const ecf::ParsedReply parsed = ecf::ParseReply(*reply);
    if (parsed.kind != ecf::ReplyClass::Success) break;
    lines.push_back(parsed.text + "\r\n");
  }
  return lines;
}

// A file size limit for this process while it lives (-1: none), as a full
// disk would set one: writes past it fail.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long bytes) {
    if (bytes < 0) return;
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limited = before_;
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    if (active_) ::setrlimit(RLIMIT_FSIZE, &before_);
  }

 private:
  rlimit before_{};
  bool active_ = false;
};

std::string Joined(const std::vector<std::string>& lines, std::size_t count = std::string::npos) {
  std::string all;
  for (std::size_t i = 0; i < lines.size() && i < count; ++i) all += lines[i];
  return all;
}

// Typed the way the date boxes show a date: DD/MM/YYYY from the printer's DDMMYY.
QString SlashedDate(const std::string& ddmmyy) {
  return QString::fromStdString(ddmmyy.substr(0, 2) + ddmmyy.substr(2, 2) + "20" + ddmmyy.substr(4, 2));
}

class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previousDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  }
  void TearDown() override {
    form.reset();
    QDir::setCurrent(previousDir_);
    ecf::AppClock().Release();
  }

  // The window on the emulated printer, Com1 open, with TAVO selected.
  void Start(ecf::emu::PrinterOptions options = {}, ecf::emu::Faults faults = {}) {
    printer = std::make_unique<ecf::emu::EmulatedPrinter>(options, faults);
    startState = std::make_unique<ecf::emu::EmulatedPrinter>(*printer);
    inProcess_ = std::make_unique<ecf::emu::InProcessSerialLink>(*printer);
    link = std::make_unique<WatchedSerialLink>(*inProcess_);
    Open(*link);
  }
  void Open(ecf::SerialLinkBinding& on) {
    QApplication::setQuitOnLastWindowClosed(false);
    form = std::make_unique<bench::FormECF>(on);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Find<QRadioButton>("Com1")->click();
    ASSERT_EQ(form->OpenedPort(), 1);
    QTest::mouseClick(Find<vcl::BevelPanel>("TAVO"), Qt::LeftButton);
  }

  template <class T = QWidget>
  T* Find(const char* name) const {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  vcl::MaskedEdit* Box(const char* name) const { return Find<vcl::MaskedEdit>(name); }

  void Choose(const char* radio) {
    Find<QRadioButton>(radio)->click();
    ASSERT_TRUE(Find<QRadioButton>(radio)->isChecked());
  }
  // Enters the box as the user does (its mask is set on entering) and types.
  void Type(const char* box, const QString& text) {
    Box(box)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(Box(box), text);
  }
  void Range(const QString& start, const QString& end) {
    Type("EdTavoIni", start);
    Type("EdTavoFim", end);
  }
  void PressExecuta() { QTest::mouseClick(Find<QPushButton>("BtEnvia"), Qt::LeftButton); }
  // Posts a click for the window to handle when the capture lets events through.
  void PostClick(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

  bool DayFileExists() const { return QFile::exists(dir_.filePath(kDayFile)); }
  std::string DayFile() const { return ReadFile(dir_.filePath(kDayFile).toStdString()); }
  QString MemoText(const char* memo) const { return Find<QPlainTextEdit>(memo)->toPlainText(); }

  // What every ending gives back: the palette, the normal cursor.
  void ExpectWindowGivenBack() {
    EXPECT_TRUE(Find("ECF")->isEnabled());
    EXPECT_NE(form->cursor().shape(), Qt::WaitCursor);
    EXPECT_NE(Find("ECFParametros")->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(form->CaptureRunning());
    for (const char* com : {"Com1", "Com2", "Com3", "Com4", "Com5"}) EXPECT_TRUE(Find(com)->isEnabled()) << com;
  }
  // The commands sent, each as it went, from the start command on.
  std::vector<std::string> SentFrom(std::size_t first = 0) const {
    return std::vector<std::string>(link->commands.begin() + static_cast<long>(first), link->commands.end());
  }

  QTemporaryDir dir_;
  QString previousDir_;
  std::unique_ptr<ecf::emu::EmulatedPrinter> printer;
  std::unique_ptr<ecf::emu::EmulatedPrinter> startState;  // the printer before the capture
  std::unique_ptr<ecf::emu::InProcessSerialLink> inProcess_;
  std::unique_ptr<WatchedSerialLink> link;
  vcl::MessageRecorder messages{vcl::MessageAnswer::Yes};
  std::unique_ptr<bench::FormECF> form;
};

// ---- the three readings ------------------------------------------------------------

TEST_F(Capture, EachReadingSendsItsCommandAndFilesEveryLine) {
  ecf::emu::PrinterOptions options;
  options.reductions = 400;
  options.linesPerRecord = 2;
  const std::string day1 = ecf::emu::EmulatedPrinter(options).FiscalMemory()[0].date;
  const std::string day3 = ecf::emu::EmulatedPrinter(options).FiscalMemory()[2].date;
  struct Case {
    const char* radio;
    QString start, end;
    std::string command;
  };
  const Case cases[] = {
      {"Tavo1", "", "", kEsc + ".13#}"},
      {"Tavo2", "12", "345", kEsc + ".1500120345#}"},
      {"Tavo3", SlashedDate(day1), SlashedDate(day3), kEsc + ".16" + day1 + day3 + "#}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    QFile::remove(kDayFile);
    Start(options);
    Choose(c.radio);
    if (!c.start.isEmpty()) Range(c.start, c.end);
    PressExecuta();

    const std::vector<std::string> expected = ReferenceLines(*startState, c.command);
    ASSERT_GT(expected.size(), 3u);
    EXPECT_EQ(DayFile(), Joined(expected));
    // The start command, one request per line and one for the end; no interrupt.
    std::vector<std::string> sent = {c.command};
    sent.insert(sent.end(), expected.size(), ecf::NextLineCommand());
    EXPECT_EQ(link->commands, sent);
    EXPECT_FALSE(printer->ReadingRunning());
    EXPECT_EQ(form->CommandText(), c.command);
    EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().join(" | ").toStdString();

    // The log holds the file's lines; it stands where the panel stood.
    QString logged;
    for (const std::string& line : expected) logged += QString::fromStdString(ecf::Utf8FromCp1252(line));
    logged.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    logged.chop(1);
    EXPECT_EQ(MemoText("MemoTavo"), logged);
    auto* log = Find<QPlainTextEdit>("MemoTavo");
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->geometry(), QRect(5, 15, 400, 119));
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(Find("PanelTavo")->isVisible());
    EXPECT_TRUE(MemoText("MemoComando").isEmpty());
    EXPECT_TRUE(Find("BtEnvia")->isEnabled());
    ExpectWindowGivenBack();
    if (std::string(c.radio) == "Tavo2") {
      EXPECT_EQ(Box("EdTavoIni")->Text(), "0012");
      EXPECT_EQ(Box("EdTavoFim")->Text(), "0345");
    }
  }
}

TEST_F(Capture, TheLogFollowsTheLastLineAsItArrives) {
  ecf::emu::PrinterOptions options;
  options.linesPerRecord = 5;
  Start(options);
  auto* log = Find<QPlainTextEdit>("MemoTavo");
  int notAtBottom = 0;
  link->afterLineRequest = [&](int) {
    QApplication::processEvents();
    if (log->verticalScrollBar()->value() != log->verticalScrollBar()->maximum()) ++notAtBottom;
  };
  Range("1", "60");
  PressExecuta();
  EXPECT_GT(log->blockCount(), 300);
  EXPECT_EQ(notAtBottom, 0);
  EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
}

// A start reply that already ends the reading is a reading of no lines: an
// empty file and no further request. A long line is filed whole.
TEST_F(Capture, RepliesTheEmulatorNeverGivesAreFiledAsParsed) {
  {
    SCOPED_TRACE("the reading ends at once");
    FakeSerialLink scripted;
    scripted.replies = {".]0000}"};
    Open(scripted);
    Range("1", "2");
    PressExecuta();
    EXPECT_TRUE(DayFileExists());
    EXPECT_EQ(DayFile(), "");
    EXPECT_EQ(scripted.commands.size(), 1u);
  }
  {
    SCOPED_TRACE("a long line");
    QFile::remove(kDayFile);
    FakeSerialLink scripted;
    const std::string longPayload(200, 'L');
    scripted.replies = {".+0000T}", ".+0000" + longPayload + "}", ".+0000AB}", ".]0000}"};
    Open(scripted);
    Range("1", "2");
    PressExecuta();
    EXPECT_EQ(DayFile(), "   T\r\n   " + longPayload + "\r\n   AB\r\n");
    EXPECT_EQ(scripted.commands.size(), 4u);
  }
}

// ---- stopping --------------------------------------------------------------------------

TEST_F(Capture, CancelaInMidReadingInterruptsThePrinterAndKeepsTheFile) {
  Start();
  link->afterLineRequest = [&](int requests) {
    if (requests == 5) PostClick(Find<QPushButton>("BtCancela"));
  };
  Range("1", "100");
  PressExecuta();

  const std::string start = kEsc + ".1500010100#}";
  const std::vector<std::string> expected = ReferenceLines(*startState, start);
  // The click came between two lines: the next command is the interrupt.
  ASSERT_EQ(link->commands.size(), 7u);
  EXPECT_EQ(link->commands[5], ecf::NextLineCommand());
  EXPECT_EQ(link->commands[6], ecf::InterruptCommand());
  EXPECT_FALSE(printer->ReadingRunning());
  EXPECT_EQ(DayFile(), Joined(expected, 6));
  EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().join(" | ").toStdString();
  EXPECT_TRUE(form->StopRequested());
  EXPECT_FALSE(Find("MemoTavo")->isVisible());  // the reset of "&Cancela" hid it
  // ... and the status bar says where the lines went.
  EXPECT_EQ(Find<vcl::StatusBar>("ECFBarra")->PanelText(2),
            QStringLiteral("Leitura interrompida a pedido. O arquivo %1 tem 6 linhas.")
                .arg(QDir(dir_.path()).filePath(kDayFile)));
  ExpectWindowGivenBack();

  // The printer takes the next command.
  link->afterLineRequest = nullptr;
  const ecf::emu::EmulatedPrinter before = *printer;
  QTest::mouseClick(Find<vcl::BevelPanel>("TAVO"), Qt::LeftButton);
  PressExecuta();
  EXPECT_EQ(DayFile(), Joined(ReferenceLines(before, start)));
}

TEST_F(Capture, ClosingTheWindowStopsTheCaptureFirst) {
  Start();
  link->afterLineRequest = [&](int requests) {
    if (requests == 3) QMetaObject::invokeMethod(form.get(), "close", Qt::QueuedConnection);
  };
  Range("1", "100");
  PressExecuta();
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(link->commands.size(), 5u);
  EXPECT_EQ(link->commands.back(), ecf::InterruptCommand());
  EXPECT_FALSE(printer->ReadingRunning());
  EXPECT_EQ(DayFile(), Joined(ReferenceLines(*startState, kEsc + ".1500010100#}"), 4));
}

// "&Executa" and the port radios while the loop runs: ignored.
TEST_F(Capture, ARunningCaptureIgnoresExecutaAndThePortRadios) {
  Start();  // Com1 open
  ASSERT_EQ(link->opened, std::vector<int>{1});
  bool radiosGreyed = true;
  link->afterLineRequest = [&](int requests) {
    if (requests != 2) return;
    PostClick(Find<QPushButton>("BtEnvia"));
    QMetaObject::invokeMethod(form.get(), "ComClick", Qt::QueuedConnection, Q_ARG(int, 2));
    for (const char* com : {"Com1", "Com2", "Com3", "Com4", "Com5"}) radiosGreyed &= !Find(com)->isEnabled();
  };
  Range("1", "10");
  PressExecuta();
  EXPECT_TRUE(radiosGreyed);
  EXPECT_EQ(link->opened, std::vector<int>{1});
  const std::string start = kEsc + ".1500010010#}";
  EXPECT_EQ(std::count(link->commands.begin(), link->commands.end(), start), 1);
  EXPECT_EQ(DayFile(), Joined(ReferenceLines(*startState, start)));
  EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().join(" | ").toStdString();
  ExpectWindowGivenBack();
}

// ---- printer trouble ------------------------------------------------------------------

TEST_F(Capture, APrinterErrorInterruptsTheReadingAndKeepsWhatCame) {
  struct Case {
    int errorAt;  // reply of the reading that is an error (1: the start)
    bool fileExpected;
  };
  for (const Case c : {Case{1, false}, Case{4, true}}) {
    SCOPED_TRACE(c.errorAt);
    QFile::remove(kDayFile);
    messages.Clear();
    ecf::emu::Faults faults;
    faults.errorAtLine = c.errorAt;
    Start({}, faults);
    Range("1", "50");
    PressExecuta();

    const std::vector<std::string> good = ReferenceLines(*startState, kEsc + ".1500010050#}");
    ASSERT_EQ(good.size(), static_cast<std::size_t>(c.errorAt - 1));
    EXPECT_EQ(DayFileExists(), c.fileExpected);
    if (c.fileExpected) {
      EXPECT_EQ(DayFile(), Joined(good));
    }
    // The failing request, then the interrupt at once.
    ASSERT_EQ(link->commands.size(), static_cast<std::size_t>(c.errorAt + 1));
    EXPECT_EQ(link->commands.back(), ecf::InterruptCommand());
    EXPECT_FALSE(printer->ReadingRunning());
    ASSERT_EQ(messages.Texts(), QStringList{QString::fromUtf8("Erro na Impressora")});
    EXPECT_FALSE(messages.Requests()[0].detail.isEmpty());
    EXPECT_TRUE(MemoText("MemoResposta").startsWith(QStringLiteral("   ")));
    // The printer's words, and where the lines are.
    EXPECT_TRUE(messages.Requests()[0].detail.startsWith(MemoText("MemoResposta").trimmed()));
    EXPECT_EQ(messages.Requests()[0].detail.contains(QStringLiteral("tem %1 linha").arg(c.errorAt - 1)),
              c.fileExpected);
    ExpectWindowGivenBack();
  }
}

// The range of dates in the worked example lies outside the printer's
// memory: the printer refuses the start command, no file is made.
TEST_F(Capture, DatesGoAsDayMonthAndYearOfTwoDigits) {
  Start();
  Choose("Tavo3");
  Range("01022023", "28022023");
  EXPECT_EQ(Box("EdTavoIni")->Text(), "01/02/2023");
  PressExecuta();
  ASSERT_FALSE(link->commands.empty());
  EXPECT_EQ(link->commands[0], kEsc + ".16010223280223#}");
  EXPECT_EQ(link->commands.back(), ecf::InterruptCommand());
  EXPECT_FALSE(DayFileExists());
  EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8("Erro na Impressora")});
}

TEST_F(Capture, APrinterThatFallsSilentEndsTheCapture) {
  ecf::emu::Faults faults;
  faults.dropAtLine = 5;
  Start({}, faults);
  Range("1", "50");
  PressExecuta();
  const std::vector<std::string> good = ReferenceLines(*startState, kEsc + ".1500010050#}");
  ASSERT_EQ(good.size(), 4u);
  EXPECT_EQ(DayFile(), Joined(good));
  EXPECT_EQ(link->commands.back(), ecf::InterruptCommand());
  EXPECT_FALSE(printer->ReadingRunning());
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].text,
            QString::fromUtf8("A impressora parou de responder; a leitura foi interrompida."));
  EXPECT_TRUE(messages.Requests()[0].detail.endsWith(QStringLiteral("tem 4 linhas.")))
      << messages.Requests()[0].detail.toStdString();
  // The status bar says where the lines are.
  EXPECT_TRUE(Find<vcl::StatusBar>("ECFBarra")
                  ->PanelText(2)
                  .endsWith(QStringLiteral("%1 tem 4 linhas.").arg(QDir(dir_.path()).filePath(kDayFile))));
  ExpectWindowGivenBack();
}

// ---- the panel ---------------------------------------------------------------------------

TEST_F(Capture, RangeBoxesTakeTheMaskOfTheReadingWhenEntered) {
  Start();
  struct Case {
    const char* radio;
    QString mask;
  };
  // The Leitura X leaves the box as the reading before left it.
  for (const Case& c : {Case{"Tavo2", "9999;0; "}, Case{"Tavo3", "99/99/9999;1;_"}, Case{"Tavo1", "99/99/9999;1;_"},
                        Case{"Tavo2", "9999;0; "}}) {
    SCOPED_TRACE(c.radio);
    Choose(c.radio);
    for (const char* box : {"EdTavoIni", "EdTavoFim"}) {
      Box(box)->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(Box(box)->EditMask(), c.mask) << box;
    }
  }
  EXPECT_EQ(Box("EdTavoFim")->EditMask(), "9999;0; ");
}

TEST_F(Capture, LeituraXLeavesAnUnenteredBoxWithoutMask) {
  Start();
  Choose("Tavo1");
  Box("EdTavoIni")->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(Box("EdTavoIni")->EditMask().isEmpty());
}

TEST_F(Capture, AnInvalidDateSendsNothing) {
  struct Case {
    QString start, end;
    const char* focus;
  };
  for (const Case& c : {Case{"010220", "28022023", "EdTavoIni"}, Case{"01022023", "3102202", "EdTavoFim"},
                        Case{"31022023", "28022023", "EdTavoIni"}}) {
    SCOPED_TRACE(c.start.toStdString() + " " + c.end.toStdString());
    messages.Clear();
    Start();
    Choose("Tavo3");
    Range(c.start, c.end);
    PressExecuta();
    EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8("Data Inválida")});
    EXPECT_TRUE(link->commands.empty());
    EXPECT_FALSE(DayFileExists());
    EXPECT_EQ(QApplication::focusWidget(), Box(c.focus));
    EXPECT_TRUE(Find("PanelTavo")->isVisible());
    EXPECT_FALSE(Find("MemoTavo")->isVisible());
    ExpectWindowGivenBack();
  }
}

// A range typed while the Leitura X was chosen has no mask to hold it: a
// reduction of more than four digits is refused before anything is sent.
TEST_F(Capture, ARangeTooLongForTheCommandIsNotSent) {
  Start();
  Choose("Tavo1");
  Type("EdTavoIni", QString(300, QLatin1Char('7')));
  Type("EdTavoFim", QString(300, QLatin1Char('8')));
  Choose("Tavo2");
  PressExecuta();
  EXPECT_EQ(messages.Texts(),
            QStringList{QString::fromUtf8(
                "O campo \"Inicial\" (EdTavoIni) deve conter um número de redução de até quatro dígitos.")});
  EXPECT_TRUE(link->commands.empty());
  EXPECT_FALSE(DayFileExists());
  ExpectWindowGivenBack();
}

// ---- the day's file --------------------------------------------------------------------

TEST_F(Capture, ReplacingTheDaysFileIsAskedFirst) {
  {
    std::ofstream old(kDayFile, std::ios::binary);
    old << "the morning's reading\r\n";
  }
  Start();
  Range("1", "5");
  messages.SetAnswer(vcl::MessageAnswer::No);
  PressExecuta();
  ASSERT_EQ(messages.Requests().size(), 1u);
  const vcl::MessageRequest& question = messages.Requests()[0];
  EXPECT_EQ(question.buttons, vcl::MessageButtons::YesNo);
  EXPECT_EQ(question.icon, vcl::MessageIcon::Question);
  EXPECT_TRUE(question.text.contains(QString::fromLatin1(kDayFile)));
  EXPECT_TRUE(link->commands.empty());
  EXPECT_EQ(DayFile(), "the morning's reading\r\n");
  EXPECT_TRUE(Find("PanelTavo")->isVisible());
  ExpectWindowGivenBack();

  messages.Clear();
  messages.SetAnswer(vcl::MessageAnswer::Yes);
  PressExecuta();
  EXPECT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(DayFile(), Joined(ReferenceLines(*startState, kEsc + ".1500010005#}")));
}

// A folder or a link by the day file's name is refused before anything is
// sent; a disk that fills up in mid-reading keeps the lines written, and the
// printer is told to stop.
TEST_F(Capture, AFileThatCannotBeMadeOrWrittenEndsTheCaptureCleanly) {
  struct Case {
    const char* name;
    std::function<bool()> prepare;  // false: the case cannot be set up here
    const char* reasonPart;
    bool sent;  // the reading started before the file failed
  };
  const Case cases[] = {
      {"a folder of the file's name", [] { return QDir().mkdir(kDayFile); }, "directory", false},
      {"a link at the file's name", [] { return QFile::link("/dev/full", kDayFile); }, "link", false},
      {"a disk that fills up", [] { return true; }, "large", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    std::filesystem::remove_all(kDayFile, ec);
    if (!c.prepare()) {
      ADD_FAILURE() << "could not set up: " << c.name;
      continue;
    }
    messages.Clear();
    Start();
    Range("1", "50");
    FileSizeLimit limit(c.sent ? 100 : -1);
    PressExecuta();
    ASSERT_EQ(messages.Requests().size(), 1u) << messages.Texts().join(" | ").toStdString();
    const vcl::MessageRequest& error = messages.Requests()[0];
    EXPECT_EQ(error.text, QString::fromUtf8("Erro no acesso a unidade"));
    EXPECT_EQ(error.icon, vcl::MessageIcon::Error);
    EXPECT_TRUE(error.detail.contains(QString::fromLatin1(c.reasonPart), Qt::CaseInsensitive))
        << error.detail.toStdString();
    EXPECT_TRUE(error.detail.contains(QString::fromLatin1(kDayFile))) << error.detail.toStdString();
    if (!c.sent) {
      EXPECT_TRUE(link->commands.empty());
    } else {
      ASSERT_GE(link->commands.size(), 2u);
      EXPECT_EQ(link->commands.back(), ecf::InterruptCommand());
      // Whole lines only, as many as fit.
      const std::string kept = DayFile();
      EXPECT_FALSE(kept.empty());
      EXPECT_EQ(kept, Joined(ReferenceLines(*startState, kEsc + ".1500010050#}")).substr(0, kept.size()));
    }
    EXPECT_FALSE(printer->ReadingRunning());
    ExpectWindowGivenBack();
  }
}

}  // namespace
