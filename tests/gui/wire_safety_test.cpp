// "&Executa" refuses a box whose text would carry a frame character or a
// control byte to the printer, or a number box holding no number: the
// message names the box, the focus goes to it, and the printer receives
// nothing.
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "bench_fixture.h"
#include "commands/catalogue.h"
#include "commands/panel_def.h"
#include "commands/wire_safety.h"

namespace benchtest {
namespace {

using WireSafety = BenchWindow;

const QString kEscChar(QChar(0x1B));

QString Refusal(const char* box) {
  return QString::fromUtf8(
             "O campo %1 contém um caractere que não pode ser enviado à impressora "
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

struct NumberCase {
  ecf::NumberForm form;
  const char* text;
  bool number;
};

TEST(NumberText, IsANumberOfItsFormOrABoxLeftBlank) {
  using ecf::NumberForm;
  const NumberCase cases[] = {
      {NumberForm::Decimal, "   3,50", true},
      {NumberForm::Decimal, "1.234,56", true},
      {NumberForm::Decimal, "-0,12", true},
      {NumberForm::Decimal, "350", true},
      {NumberForm::Decimal, "12.5", true},
      {NumberForm::Decimal, " 5 ,  ", true},  // a rate typed in part: its normaliser drops the blanks
      {NumberForm::Decimal, "  ,  ", true},   // left blank
      {NumberForm::Decimal, "", true},
      {NumberForm::Decimal, "1,2a", false},
      {NumberForm::Decimal, "2,5x0", false},
      {NumberForm::Decimal, "12-", false},
      {NumberForm::Decimal, "1,2,3", false},
      {NumberForm::Decimal, "1,234.5", false},
      {NumberForm::Decimal, "R$ 3,50", false},
      {NumberForm::Whole, "007", true},
      {NumberForm::Whole, "", true},
      {NumberForm::Whole, "1a", false},
      {NumberForm::Whole, "1,5", false},
      {NumberForm::Whole, "-1", false},
      {NumberForm::None, "anything at all", true},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(ecf::IsNumberText(c.form, c.text), c.number) << static_cast<int>(c.form) << " [" << c.text << "]";
}

// The boxes that hold numbers are those whose exit recipe makes one.
TEST(NumberText, NumberBoxesFollowTheirExitRecipe) {
  EXPECT_EQ(ecf::FindControl("EdUnitario")->number, ecf::NumberForm::Decimal);
  EXPECT_EQ(ecf::FindControl("EdQtde")->number, ecf::NumberForm::Decimal);
  EXPECT_EQ(ecf::FindControl("EdTaxa02")->number, ecf::NumberForm::Decimal);
  EXPECT_EQ(ecf::FindControl("EdTamcod")->number, ecf::NumberForm::Whole);
  EXPECT_EQ(ecf::FindControl("EdDescricao")->number, ecf::NumberForm::None);
  EXPECT_EQ(ecf::FindControl("EdData")->number, ecf::NumberForm::None);
}

// A number box holding no number (put there as a program or a paste of old
// would put it, not typed) is refused by name, and nothing goes out.
TEST_F(WireSafety, ANumberBoxHoldingNoNumberIsRefusedByName) {
  OpenPort(1);
  struct Case {
    const char* button;
    const char* box;
    const char* text;
    const char* named;
  };
  const Case cases[] = {
      {"Esc01", "EdUnitario", "12a", "O campo \"Preço Unitário\" (EdUnitario) deve conter um número"},
      {"Esc01", "EdQtde", "2,5x", "O campo \"Quantidade\" (EdQtde) deve conter um número"},
      {"Esc01", "EdTamcod", "1a", "O campo \"TamCod\" (EdTamcod) deve conter um número inteiro"},
      {"Esc07", "EdValor07", "1O,00", "O campo \"Valor\" (EdValor07) deve conter um número"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    messages.Clear();
    Select(c.button);
    Box(c.box)->setText(QString::fromUtf8(c.text));  // past the box's own filter
    PressExecuta();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts()[0].startsWith(QString::fromUtf8(c.named))) << messages.Texts()[0].toStdString();
    EXPECT_EQ(FocusName(), c.box);
    EXPECT_TRUE(Find<QPlainTextEdit>("MemoComando")->toPlainText().isEmpty());
    Box(c.box)->clear();
  }
  EXPECT_TRUE(printer.Received().empty());
}

// Typed, a number box takes its digits and marks and refuses the rest aloud.
TEST_F(WireSafety, ANumberBoxRefusesLettersAsTheyAreTyped) {
  Select("Esc01");
  QSignalSpy refused(Box("EdUnitario"), &vcl::MaskedEdit::KeyRefused);
  Type("EdUnitario", "12a,5x0");
  EXPECT_EQ(Box("EdUnitario")->Text(), "12,50");
  EXPECT_EQ(refused.count(), 2);
  Type("EdTamcod", "1,2");
  EXPECT_EQ(Box("EdTamcod")->Text(), "12");
}

}  // namespace
}  // namespace benchtest
