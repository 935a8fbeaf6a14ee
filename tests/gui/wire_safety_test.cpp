// "&Executa" refuses a box whose text would carry a frame character or a
// control byte to the printer: the message names the box, the focus goes to
// it, and the printer receives nothing.
#include <QPlainTextEdit>

#include "bench_fixture.h"
#include "commands/catalogue.h"

namespace benchtest {
namespace {

using WireSafety = BenchWindow;

const QString kEscChar(QChar(0x1B));

QString Refusal(const char* box) {
  return QString::fromUtf8("O campo %1 contém um caractere que não pode ser enviado à impressora "
                           "(ESC, \"}\" ou caractere de controle).")
      .arg(QString::fromUtf8(box));
}

// A smuggled "}" ESC ".17}" would end the sale's frame and open a coupon.
TEST_F(WireSafety, ASmuggledCommandInTheDescriptionIsRefusedAndNothingIsSent) {
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);
  Select("Esc01");
  Type("EdCodigo", "123");
  Type("EdDescricao", "}");
  Box("EdDescricao")->insert(kEscChar);  // as a paste brings it: no key types ESC
  Type("EdDescricao", ".17}");
  Type("EdTributacao", "T01");
  ASSERT_EQ(BoxText("EdDescricao"), "}" + kEsc + ".17}");
  PressExecuta();
  EXPECT_EQ(messages.Texts(), QStringList{Refusal("\"Descrição\" (EdDescricao)")});
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_FALSE(printer.CouponOpen());
  EXPECT_EQ(FocusName(), "EdDescricao");
  EXPECT_EQ(form->CommandText(), "");
  EXPECT_TRUE(Find<QPlainTextEdit>("MemoComando")->toPlainText().isEmpty());

  // Put right, the same box goes through.
  messages.Clear();
  Box("EdDescricao")->clear();
  Type("EdDescricao", "CAFE");
  PressExecuta();
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('|').toStdString();
  ASSERT_EQ(printer.Received().size(), 1u);
  EXPECT_EQ(printer.Received()[0].substr(0, 4), kEsc + ".01");
}

// Each kind of box: a masked box, a list built by a list builder, the
// continuation lines of 12.
TEST_F(WireSafety, EveryKindOfBoxIsGuarded) {
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);
  struct Case {
    const char* button;
    std::function<void(WireSafety&)> fill;
    const char* named;
    const char* focus;
  };
  const Case cases[] = {
      {"Esc17", [](WireSafety& t) { t.Type("EdCGC17", "1}"); }, "\"CPF/CGC do Consumidor\" (EdCGC17)", "EdCGC17"},
      {"Esc12", [](WireSafety& t) { t.Box("EdMsg7")->insert(QStringLiteral("LINHA\r")); }, "EdMsg7 contém", "EdMsg7"},
      {"Esc10",
       [](WireSafety& t) {
         t.Type("EdCodigo10", "01");
         t.Type("EdTexto10", "A}");
         QTest::mouseClick(t.Find("BtAplica10"), Qt::LeftButton);
         t.Box("EdTexto10")->clear();
       },
       "EdFinaliza10 contém", "EdFinaliza10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    messages.Clear();
    Select(c.button);
    c.fill(*this);
    PressExecuta();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts()[0].contains(QString::fromUtf8(c.named))) << messages.Texts()[0].toStdString();
    EXPECT_EQ(FocusName(), c.focus);
  }
  EXPECT_TRUE(printer.Received().empty());
}

// The check follows the command that goes out (CurrentCommand), not the
// last panel typed into: a right click on Esc17 selects nothing, so 01 goes
// out whatever 17's box holds, and 17 is refused once it is the command.
TEST_F(WireSafety, TheCommandThatGoesOutIsTheOneChecked) {
  QTest::mouseClick(Find("Com1"), Qt::LeftButton);
  Select("Esc17");
  Type("EdCGC17", "1}");
  Select("Esc01");
  Type("EdDescricao", "CAFE");
  QTest::mouseClick(Find("Esc17"), Qt::RightButton);
  ASSERT_EQ(form->CurrentCommand(), "01");
  form->BtEnviaClick();
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('|').toStdString();
  ASSERT_EQ(printer.Received().size(), 1u);
  EXPECT_EQ(printer.Received()[0].substr(0, 4), kEsc + ".01");

  Select("Esc17");
  form->BtEnviaClick();
  EXPECT_EQ(messages.Texts(), QStringList{Refusal("\"CPF/CGC do Consumidor\" (EdCGC17)")});
  EXPECT_EQ(printer.Received().size(), 1u);
}

}  // namespace
}  // namespace benchtest
