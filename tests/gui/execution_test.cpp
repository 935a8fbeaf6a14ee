// "&Executa" end to end: the composed bytes reach the printer, MemoComando
// shows what was sent (ESC drawn, command 12 on two lines), MemoResposta the
// raw reply; refusals, silence and link errors; the hourglass while busy.
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <set>

#include "bench_fixture.h"
#include "commands/catalogue.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/status_bar.h"

namespace benchtest {
namespace {

using Execution = BenchWindow;

// Splits the memo's plain text on newlines. An empty memo gives a list holding one empty string.
QStringList MemoLines(const BenchWindow& t, const char* memo) {
  return t.Find<QPlainTextEdit>(memo)->toPlainText().split('\n');
}

// A text as the memos show it: each ESC drawn as the "ESC" mark.
QString Shown(const std::string& cp1252) {
  // Converts the cp1252 bytes to Unicode, then replaces every 0x1B with the three letters the
  // memos draw for it.
  return QString::fromStdString(ecf::Utf8FromCp1252(cp1252)).replace(QChar(0x1B), "ESC");
}

// The text must be no longer than width. It is padded on the right with spaces up to width.
std::string Pad(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// A whole fiscal coupon: open (17), sell (01), total (10), close (12).
TEST_F(Execution, FiscalCouponReachesThePrinterByteForByte) {
  // Opens port 1 on the fixture's printer.
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);

  Select("Esc17");
  Type("EdCGC17", "12345678901");
  PressExecuta();
  // The taxpayer number is padded to 20 characters inside ESC ".17" ... "}".
  const std::string open = kEsc + ".17" + Pad("12345678901", 20) + "}";

  Select("Esc01");
  Type("EdCodigo", "123");
  Type("EdQtde", "2");
  Type("EdUnitario", "123456");
  Type("EdTotal", "246912");
  Type("EdDescricao", "CAFE");
  Type("EdTributacao", "T01");
  PressExecuta();
  // Fields in order: code padded to 13, quantity 2 with three decimals as "0002000", unit price,
  // total, description padded to 24 and the tax code. The edit boxes show the same numbers
  // formatted, as checked below.
  const std::string sale =
      kEsc + ".01" + Pad("123", 13) + "0002000" + "000123456" + "000000246912" + Pad("CAFE", 24) + "T01}";
  EXPECT_EQ(Box("EdQtde")->Text(), "   2,000");
  EXPECT_EQ(Box("EdUnitario")->Text(), "1.234,56");

  Select("Esc10");
  Type("EdCodigo10", "01");
  Type("EdValor10", "246912");
  QTest::mouseClick(Find("BtAplica10"), Qt::LeftButton);
  PressExecuta();
  const std::string total = kEsc + ".1001000000246912}";

  Select("Esc12");
  Type("Edmsg1", "OBRIGADO");
  Type("EdMsg6", "VOLTE SEMPRE");
  PressExecuta();
  // Command 12 reaches the printer as a single string, but the form keeps it as CommandText plus
  // CommandContinuation. The memo shows them on two lines.
  const std::string closeText = kEsc + ".12N" + " " + Pad("OBRIGADO", 40);
  const std::string closeMore = " " + Pad("VOLTE SEMPRE", 40) + "}";

  const std::vector<std::string> expected = {open, sale, total, closeText + closeMore};
  EXPECT_EQ(printer.Received(), expected);
  EXPECT_EQ(form->CommandText(), closeText);
  EXPECT_EQ(form->CommandContinuation(), closeMore);
  EXPECT_EQ(MemoLines(*this, "MemoComando"), (QStringList{Shown(closeText), Shown(closeMore)}));
  EXPECT_TRUE(MemoLines(*this, "MemoComando").front().startsWith("ESC.12N"));
  // The mark stands out from the text around it.
  QTextCursor atMark(Find<QPlainTextEdit>("MemoComando")->document());
  // charFormat gives the format of the character before the cursor. Position 1 is the first letter
  // of the ESC mark; position 5 is inside ".12N" after it.
  atMark.setPosition(1);
  QTextCursor afterIt(Find<QPlainTextEdit>("MemoComando")->document());
  afterIt.setPosition(5);
  EXPECT_NE(atMark.charFormat().background(), afterIt.charFormat().background());
  // The reply as it came, status character and all; the coupon went through.
  EXPECT_EQ(MemoLines(*this, "MemoResposta"), QStringList{Shown(form->LastReply())});
  EXPECT_EQ(form->LastReply().substr(0, 2), ".+");
  // The close ended the coupon the open started.
  EXPECT_FALSE(printer.CouponOpen());
  EXPECT_TRUE(Find("ECFResposta")->isEnabled());
  EXPECT_TRUE(Find("BtEnvia")->isEnabled());
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(Execution, StartStateCommandsOfTheReadingPanels) {
  struct Case {
    const char* button;
    std::string sent;
  };
  // The command each reading panel sends in its start state, checked one by one against the last
  // string the printer received.
  const Case cases[] = {
      {"Esc13", kEsc + ".13N}"},     {"Esc15", kEsc + ".1500009999}"}, {"Esc27", kEsc + ".271}"},
      {"Esc28", kEsc + ".28A}"},     {"Esc29", kEsc + ".291}"},        {"Esc41", kEsc + ".41S}"},
      {"Esc50", kEsc + ".50SSSSS}"}, {"Esc05", kEsc + ".05}"},         {"ESC48", kEsc + ".48N}"},
  };
  OpenPort(1);
  for (const auto& c : cases) {
    Select(c.button);
    PressExecuta();
    ASSERT_FALSE(printer.Received().empty());
    EXPECT_EQ(printer.Received().back(), c.sent) << c.button;
    // The memo holds only the command just sent, on one line.
    EXPECT_EQ(MemoLines(*this, "MemoComando"), QStringList{Shown(c.sent)});
  }
}

TEST_F(Execution, MemoRespostaHoldsOnlyTheLastReply) {
  OpenPort(1);
  Select("Esc23");
  PressExecuta();
  PressExecuta();
  // Two exchanges leave a single reply line, so the second replaced the first.
  EXPECT_EQ(MemoLines(*this, "MemoResposta").size(), 1);
}

TEST_F(Execution, TooLongACommandIsRefusedAndNothingSent) {
  OpenPort(1);
  Select("Esc33");
  // The text is set in the record directly and the panels refreshed, so the panel composes from
  // 600 characters. That pushes the command past 512.
  form->Record().SetText("EdDescricao33", std::string(600, '1'));
  form->Panels().Refresh();
  PressExecuta();
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_EQ(messages.Texts(), QStringList{"Comando excede 512 caracteres"});
  // The refused command is still shown in full on one line. This shows the refusal comes after the
  // command is composed.
  EXPECT_EQ(MemoLines(*this, "MemoComando").front().size(), 3 + 4 + 600);
  EXPECT_TRUE(Find("BtEnvia")->isEnabled());
}

// With no port open nothing goes out, nothing shows as sent, and the
// status bar says which port to choose.
TEST_F(Execution, ExecutaWithNoPortOpenSendsNothingAndSaysWhichPortToChoose) {
  // No port has been opened in this test.
  Select("Esc23");
  PressExecuta();
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_TRUE(Find<QPlainTextEdit>("MemoComando")->toPlainText().isEmpty());
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_EQ(Find<vcl::StatusBar>("ECFBarra")->PanelText(2),
            QString::fromUtf8("Nada foi enviado: nenhuma porta aberta. Escolha a porta (Com1 a Com5)."));

  // After a port that was open could not be opened again, the port to choose is named.
  OpenPort(2);
  PressExecuta();
  ASSERT_EQ(printer.Received().size(), 1u);
  RecordingLink failing;
  Open(failing);
  OpenPort(3);
  failing.openSucceeds = false;
  // Clicking the checked Com3 again tries to reopen it. That fails and leaves no port open, which
  // OpenedPort reports as 0.
  QTest::mouseClick(Find("Com3"), Qt::LeftButton);  // the checked radio again: its port is gone
  ASSERT_EQ(form->OpenedPort(), 0);
  // Calls from the opening attempts are cleared, so any call left would come from Executa.
  failing.calls.clear();
  Select("Esc23");
  PressExecuta();
  // Nothing reached the link, and the status names Com3 as the port to pick.
  EXPECT_TRUE(failing.calls.empty());
  EXPECT_EQ(Find<vcl::StatusBar>("ECFBarra")->PanelText(2),
            QString::fromUtf8("Nada foi enviado: nenhuma porta aberta. Escolha Com3 em Porta."));
}

TEST_F(Execution, SilentPrinterGivesAnEmptyReply) {
  printer.SetFaults(ecf::emu::Faults{true});
  OpenPort(1);
  Select("Esc23");
  PressExecuta();
  // A silent printer gives an empty memo and raises no message.
  EXPECT_EQ(Find<QPlainTextEdit>("MemoResposta")->toPlainText(), "");
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_TRUE(Find("BtEnvia")->isEnabled());
}

TEST_F(Execution, LinkErrorGetsAClearMessage) {
  RecordingLink link;
  // With no reply and an error text, the message shows a general sentence and the link's own error
  // as its detail.
  link.reply.clear();
  link.error = "o dispositivo /dev/ttyUSB0 foi desconectado (removido ou fechado)";
  Open(link);
  OpenPort(1);
  Select("Esc23");
  PressExecuta();
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].text, "Erro no acesso a porta.");
  EXPECT_EQ(messages.Requests()[0].detail.toStdString(), link.error);
}

TEST_F(Execution, HandshakeRadiosPickTheExchange) {
  RecordingLink link;
  Open(link);
  OpenPort(1);
  // Calls made while opening are dropped, so only the three exchanges are compared.
  link.calls.clear();
  Select("Esc23");
  PressExecuta();
  QTest::mouseClick(Find("RadioButton1"), Qt::LeftButton);
  PressExecuta();
  QTest::mouseClick(Find("RadioButton2"), Qt::LeftButton);
  PressExecuta();
  // Each call is recorded as the handshake name followed by the bytes. RadioButton1 switches to
  // xon, RadioButton2 back to dsr.
  EXPECT_EQ(link.calls,
            (std::vector<std::string>{"dsr " + kEsc + ".23}", "xon " + kEsc + ".23}", "dsr " + kEsc + ".23}"}));
}

// The controls that take the hourglass, and only those.
std::set<QString> BusyControls() {
  // The form, its frame, bar and parameters, plus every palette entry's control, minus the six
  // that keep their own cursor.
  std::set<QString> names = {"FormECF", "ECF", "ECFBarra", "ECFParametros"};
  for (const ecf::CatalogueEntry* e : ecf::PaletteEntries()) names.insert(QString::fromStdString(e->control));
  for (const char* own : {"ESC06", "ESC48", "ESC49", "ESC51", "ESC52", "TAVO"}) names.erase(own);
  return names;
}

std::set<QString> HourglassControls(const bench::FormECF& form) {
  std::set<QString> on;
  QList<QWidget*> all = form.findChildren<QWidget*>();
  // findChildren leaves out the form itself, so it is added by hand. The const_cast is needed
  // because the form is const here.
  all << const_cast<bench::FormECF*>(&form);
  for (QWidget* w : all)
    if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor) on.insert(w->objectName());
  return on;
}

TEST_F(Execution, HourglassOnExactlyTheListedControlsWhileTheExchangeRuns) {
  RecordingLink link;
  Open(link);
  OpenPort(1);
  std::set<QString> during;
  // Runs while the link is in the middle of the exchange, so the snapshot shows the cursors at
  // that moment.
  link.duringExchange = [&] { during = HourglassControls(*form); };
  Select("Esc23");
  PressExecuta();
  // 49 is the size of BusyControls.
  EXPECT_EQ(during.size(), 49u);
  EXPECT_EQ(during, BusyControls());
  // After the exchange, no widget keeps the hourglass.
  EXPECT_TRUE(HourglassControls(*form).empty());
  // The ones left out keep a cursor of their own while the others wait.
  EXPECT_EQ(Find("TAVO")->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(Find("PanelPorta")->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(Find("ECFResposta")->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Execution, ExecutaIsDisabledWhileTheExchangeRuns) {
  RecordingLink link;
  Open(link);
  OpenPort(1);
  bool enabledDuring = true;
  // BtEnvia is read mid-exchange; it must be back on afterwards.
  link.duringExchange = [&] { enabledDuring = Find("BtEnvia")->isEnabled(); };
  Select("Esc23");
  PressExecuta();
  EXPECT_FALSE(enabledDuring);
  EXPECT_TRUE(Find("BtEnvia")->isEnabled());
}

// The real serial code against the emulated printer on a pseudo-terminal.
TEST_F(Execution, ReachesThePrinterThroughTheSerialLine) {
  ecf::emu::PtyFront front;
  // A pseudo-terminal front alone, with the real serial link in front of it.
  ASSERT_TRUE(front.Start(ecf::emu::PtyOptions{})) << front.Error();
  ecf::serial::PortMap ports;
  // Port 2 points at the pseudo-terminal, so clicking Com2 opens it.
  ports.Map(2, front.DevicePath());
  ecf::serkalvo::SerkalvoLink link(ports);
  Open(link);
  QTest::mouseClick(Find("Com2"), Qt::LeftButton);
  ASSERT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(";").toStdString();
  Select("Esc13");
  // Sim13 turns command 13 from its start-state "N" into "S", as the printer receives it.
  QTest::mouseClick(Find("Sim13"), Qt::LeftButton);
  PressExecuta();
  EXPECT_EQ(front.Received(), std::vector<std::string>{kEsc + ".13S}"});
  EXPECT_EQ(form->LastReply().substr(0, 2), ".+");
  EXPECT_EQ(MemoLines(*this, "MemoResposta"), QStringList{Shown(form->LastReply())});
  // The form holds the local link, so it must go before the locals are destroyed when the test
  // ends.
  form.reset();  // closes the port before the printer goes
}

}  // namespace
}  // namespace benchtest
