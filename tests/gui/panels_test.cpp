// Parameter panels built from their definitions: every control present and
// visible in the parameter area, exit normalisers, the date and time
// checks, and the list builders.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "bench_fixture.h"
#include "commands/catalogue.h"
#include "commands/panel_def.h"

namespace benchtest {
namespace {

using Panels = BenchWindow;

// Every control of every panel stands whole inside the parameter area,
// clear of "&Executa" and "&Cancela", and no two controls overlap.
TEST_F(Panels, EveryControlIsVisibleWithinTheParameterArea) {
  QWidget* area = Find("ECFParametros");
  const QRect buttons = Find("BtEnvia")->geometry().united(Find("BtCancela")->geometry());
  const QRect inside = area->rect().adjusted(2, 2, -2, -2);
  for (const ecf::PanelDef& def : ecf::AllPanels()) {
    SCOPED_TRACE(def.name);
    const ecf::CatalogueEntry* entry = ecf::Lookup(def.number);
    ASSERT_NE(entry, nullptr);
    Select(QString::fromStdString(entry->control));
    ASSERT_TRUE(Find(QString::fromStdString(def.name))->isVisible());
    std::vector<std::pair<std::string, QRect>> placed;
    for (const ecf::ControlDef& c : def.controls) {
      QWidget* w = Find(QString::fromStdString(c.name));
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->isVisible()) << c.name;
      const QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
      EXPECT_GE(r.width(), 12) << c.name;
      EXPECT_GE(r.height(), 12) << c.name;
      EXPECT_TRUE(inside.contains(r)) << c.name << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                      << r.height();
      EXPECT_FALSE(r.intersects(buttons)) << c.name;
      // A caption that does not fit its control would be cut.
      if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
        const int text = b->fontMetrics().horizontalAdvance(b->text().remove('&'));
        const int needed = qobject_cast<QPushButton*>(w) ? text + 8 : b->sizeHint().width() - 2;
        EXPECT_GE(w->width(), needed) << c.name;
      }
      for (const auto& [other, at] : placed) EXPECT_FALSE(r.intersects(at)) << c.name << " over " << other;
      placed.emplace_back(c.name, r);
    }
    // Labels and group captions are there and not cut either.
    for (QLabel* label : Find(QString::fromStdString(def.name))->findChildren<QLabel*>()) {
      const QRect r(label->mapTo(area, QPoint(0, 0)), label->size());
      EXPECT_TRUE(inside.contains(r)) << label->objectName().toStdString();
      EXPECT_GE(label->width(), label->sizeHint().width() - 1) << label->objectName().toStdString();
    }
    for (QGroupBox* group : Find(QString::fromStdString(def.name))->findChildren<QGroupBox*>()) {
      const QRect r(group->mapTo(area, QPoint(0, 0)), group->size());
      EXPECT_TRUE(inside.contains(r)) << group->objectName().toStdString();
      EXPECT_GE(group->width(), group->minimumSizeHint().width()) << group->objectName().toStdString();
    }
  }
}

TEST_F(Panels, ControlsCarryTheirCaptionsLimitsAndMasks) {
  EXPECT_EQ(Find<QLabel>("Label_EdUnitario")->text(), QString::fromUtf8("Preço Unitário"));
  EXPECT_EQ(Find<QLabel>("Label_EdCGC17")->text(), QString::fromUtf8("CPF/CGC do Consumidor : "));
  EXPECT_EQ(Find<QRadioButton>("At08_Fim")->text(), QString::fromUtf8("Fim relatório gerencial"));
  EXPECT_EQ(Find<QPushButton>("BtAplicar09")->text(), "&Aplicar");
  EXPECT_EQ(Box("EdCodigo")->maxLength(), 13);
  EXPECT_EQ(Box("EdDescricao2")->maxLength(), 40);
  EXPECT_EQ(Box("EdData")->EditMask(), "99/99/9999;1;_");
  EXPECT_EQ(Box("EdItem")->EditMask(), "999;0; ");
  EXPECT_EQ(Box("EdTaxa02")->Text(), "  ,  ");
  EXPECT_EQ(Box("EdData24")->Text(), "  /  /    ");
  EXPECT_TRUE(Box("EdJornal")->isReadOnly());
  EXPECT_EQ(Box("EdJornal")->Text(), "S");
  auto* combo = Find<QComboBox>("CBIndic09");
  EXPECT_EQ(combo->count(), 37);
  EXPECT_EQ(combo->itemText(0), "(00) Sem Mensagem ");
  EXPECT_EQ(combo->currentText(), "");
  // Radio groups: one checked, or none where the panel starts so.
  EXPECT_TRUE(Find<QRadioButton>("Nao03")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("Sim30")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("Nao30")->isChecked());
}

struct ExitCase {
  const char* button;
  const char* box;
  const char* typed;
  const char* shown;  // after leaving the box
};

TEST_F(Panels, LeavingABoxRunsItsNormaliser) {
  const ExitCase cases[] = {
      {"Esc01", "EdQtde", "2", "   2,000"},
      {"Esc01", "EdUnitario", "1234,56", "1.234,56"},
      {"Esc01", "EdTamcod", "5", "05"},
      {"Esc01", "EdCodigo", "123", "123"},  // no normaliser
      {"Esc03", "EdTaxa03", "5", " 5,00"},
      {"Esc04", "EdItem", "7", "007"},
      {"Esc07", "EdCodigo07", "7", "07"},
      {"Esc11", "EdPerc11", "5", " 5,00"},
      {"Esc15", "EdRedIni", "7", "0007"},
      {"Esc19", "EdCOO", "12", "12  "},
      {"Esc24", "EdValor24", "150", "        1,50"},  // a bare number in a money box is cents
      {"Esc30", "EdECF", "1", "001"},
      {"Esc40", "EdExtensao", "7", "007"},
      {"ESC52", "EdCompr52", "85", "085"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    Select(c.button);
    vcl::MaskedEdit* box = Box(c.box);
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    if (!box->EditMask().isEmpty()) box->SetText(QString()), box->setCursorPosition(0);
    QTest::keyClicks(box, c.typed);
    Tab();
    EXPECT_NE(FocusName(), c.box);
    EXPECT_EQ(box->Text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(ecf::Utf8FromCp1252(form->Record().Text(c.box)), c.shown);
  }
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(Panels, ExecutaLeavesTheBoxFirst) {
  OpenPort(1);
  // By the mouse and by its key: "5" in the rate box means 5,00 percent
  // only once the box has been left.
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key" : "mouse");
    Select("Esc03");
    vcl::MaskedEdit* box = Box("EdTaxa03");
    box->setFocus(Qt::MouseFocusReason);
    box->SetText(QString());
    box->setCursorPosition(0);
    QTest::keyClicks(box, "5");
    if (byKey)
      QTest::keyClick(box, Qt::Key_E, Qt::AltModifier);
    else
      PressExecuta();
    ASSERT_FALSE(printer.Received().empty());
    EXPECT_EQ(printer.Received().back().substr(4, 4), "0500");
  }
}

struct CheckCase {
  const char* button;
  const char* box;
  const char* typed;
  const char* message;
};

// A failed check shows its message, keeps the text as typed (although the
// activation after the message presets some of these boxes) and puts the
// focus back; Executa sends nothing until the box is put right.
TEST_F(Panels, FailedDateOrTimeCheckKeepsTheBoxAndTheCommandBack) {
  OpenPort(1);
  const CheckCase cases[] = {
      {"Esc14", "EdData", "31/02/2000", "Data Inválida !"},  {"Esc24", "EdData24", "1412", "Data Inválida !"},
      {"Esc35", "EdHora35", "250000", "Horário Inválido !"}, {"Esc35", "EdData35", "310423", "Data Inválida !"},
      {"ESC51", "EdData51", "", "Data Inválida !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    Select(c.button);  // leaving the previous case's box checks it once more
    messages.Clear();
    vcl::MaskedEdit* box = Box(c.box);
    box->setFocus(Qt::MouseFocusReason);
    box->SetText(QString());
    box->setCursorPosition(0);
    QTest::keyClicks(box, c.typed);
    const QString typed = box->Text();
    Tab();
    EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(FocusName(), c.box);
    EXPECT_EQ(box->Text(), typed);
    EXPECT_EQ(form->Record().Text(c.box), ecf::Cp1252FromUtf8(typed.toStdString()));

    const std::size_t sent = printer.Received().size();
    PressExecuta();
    EXPECT_EQ(printer.Received().size(), sent);
    EXPECT_EQ(FocusName(), c.box);
  }
  // Put right, the box lets the command go.
  Select("Esc14");
  Box("EdData")->SetText("14/12/2000");
  QTest::mouseClick(Find("Sim14"), Qt::LeftButton);
  PressExecuta();
  ASSERT_FALSE(printer.Received().empty());
  EXPECT_EQ(printer.Received().back(), kEsc + ".14S141200}");
}

TEST_F(Panels, IndicatorListOf09) {
  Select("Esc09");
  auto* combo = Find<QComboBox>("CBIndic09");
  combo->setCurrentIndex(1);
  Type("EdDescricao09", "ABC");
  QTest::mouseClick(Find("BtAplicar09"), Qt::LeftButton);
  EXPECT_EQ(Box("EdIndicador09")->Text(), "|0|01ABC| ");

  QTest::mouseClick(Find("AT9_02"), Qt::LeftButton);  // ignored once the list has begun
  combo->setCurrentIndex(8);
  Box("EdDescricao09")->SetText("12");
  QTest::mouseClick(Find("BtAplicar09"), Qt::LeftButton);
  EXPECT_EQ(Box("EdIndicador09")->Text(), "|0|01ABC| 08 12| ");

  // The list grows past the box's 40 characters without being cut.
  for (int i = 0; i < 4; ++i) QTest::mouseClick(Find("BtAplicar09"), Qt::LeftButton);
  const std::string list = form->Record().Text("EdIndicador09");
  EXPECT_GT(list.size(), 40u);
  EXPECT_EQ(BoxText("EdIndicador09"), list);

  QTest::mouseClick(Find("BtLimpar09"), Qt::LeftButton);
  EXPECT_EQ(Box("EdIndicador09")->Text(), "");
  EXPECT_EQ(FocusName(), "CBIndic09");
}

TEST_F(Panels, ListBuildersAppendAndMoveTheFocus) {
  Select("Esc33");
  Type("EdCodigo33", "01");
  Box("EdTaxa33")->SetText("18,00");
  QTest::mouseClick(Find("BtAplicar33"), Qt::LeftButton);
  QTest::mouseClick(Find("BtAplicar33"), Qt::LeftButton);
  EXPECT_EQ(Box("EdDescricao33")->Text(), "01 180001 1800");
  EXPECT_EQ(FocusName(), "EdCodigo33");

  Select("Esc38");
  Box("EdLegenda38")->SetText("VALE");
  QTest::mouseClick(Find("BtAplicar38"), Qt::LeftButton);
  QTest::mouseClick(Find("Nao38"), Qt::LeftButton);
  QTest::mouseClick(Find("BtAplicar38"), Qt::LeftButton);
  EXPECT_EQ(Box("EdDescricao38")->Text(), "SVALE           VALE           ");
  EXPECT_EQ(FocusName(), "EdLegenda38");
  QTest::mouseClick(Find("BtLimpar38"), Qt::LeftButton);
  EXPECT_EQ(Box("EdDescricao38")->Text(), "");

  Select("Esc10");
  Type("EdCodigo10", "1");
  Type("EdValor10", "12,34");
  QTest::mouseClick(Find("BtAplica10"), Qt::LeftButton);
  EXPECT_EQ(Box("EdFinaliza10")->Text(), "01000000001234");
  QTest::mouseClick(Find("BtLimpar10"), Qt::LeftButton);
  EXPECT_EQ(Box("EdFinaliza10")->Text(), "");
  EXPECT_EQ(FocusName(), "EdCodigo10");

  Select("Esc47");
  QTest::mouseClick(Find("EdAlteracao"), Qt::LeftButton);
  QTest::mouseClick(Find("BtAplicar46"), Qt::LeftButton);
  EXPECT_EQ(Box("EdDescricao47")->Text().left(1), "=");
  EXPECT_EQ(Box("EdDescricao47")->Text().size(), 46);
  EXPECT_EQ(FocusName(), "EdLegenda47");
}

}  // namespace
}  // namespace benchtest

namespace benchtest {
namespace {

// A panel's controls are made when it is first opened, yet Tab walks them
// where the window would have had them all along: after "&Cancela", before
// the capture log, in their panel's order, whichever panel was opened first.
TEST_F(BenchWindow, TabOrderDoesNotDependOnWhichPanelWasOpenedFirst) {
  const std::vector<ecf::PanelDef>& defs = ecf::AllPanels();
  const auto focusChain = [](QWidget* window) {
    QStringList names;
    QWidget* w = window;
    do {
      if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()) names << w->objectName();
      w = w->nextInFocusChain();
    } while (w != window && names.size() < 10000);
    return names;
  };
  EXPECT_EQ(form->findChild<QWidget*>(QString::fromStdString(defs.front().controls.front().name)), nullptr)
      << "panels are made as they are opened";
  for (auto def = defs.rbegin(); def != defs.rend(); ++def) form->Panels().Show(def->name);
  const QStringList lastFirst = focusChain(form.get());

  RecordingLink link;
  bench::FormECF other(link);
  other.Panels().BuildAll();
  const QStringList inOrder = focusChain(&other);
  EXPECT_EQ(lastFirst, inOrder);

  QStringList expected{"BtCancela"};
  for (const ecf::PanelDef& def : defs)
    for (const ecf::ControlDef& c : def.controls) expected << QString::fromStdString(c.name);
  expected << "MemoTavo";
  const int from = inOrder.indexOf("BtCancela");
  ASSERT_GE(from, 0);
  EXPECT_EQ(inOrder.mid(from, expected.size()), expected);
}

// The capture panel's groups and labels carry the names the system knows them by.
TEST_F(BenchWindow, CapturePanelGroupsAndLabelsHaveTheirOwnNames) {
  Select(QStringLiteral("TAVO"));
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"GroupBox20", " Selecione o tipo de Leitura "},
               {"GroupBox21", " Seleção "},
               {"Label86", "Inicial"},
               {"Label87", "Final"}};
  for (const auto& c : cases) {
    QWidget* w = Find(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr) << c.name;
    const QString text =
        qobject_cast<QGroupBox*>(w) ? qobject_cast<QGroupBox*>(w)->title() : qobject_cast<QLabel*>(w)->text();
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
  }
}

}  // namespace
}  // namespace benchtest
