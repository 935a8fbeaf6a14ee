// The selection sequence of the palette, the command it makes current, and
// the reset by "&Cancela".
#include <QMenu>
#include <QPushButton>

#include "bench/form_ajuda.h"
#include "bench_fixture.h"
#include "commands/catalogue.h"
#include "platform/vcl/status_bar.h"

namespace benchtest {
namespace {

using Selection = BenchWindow;

// Caption that ECFParametros must show when the selected entry has no panel of its own.
const QString kNoParameters = QString::fromUtf8("<<< Sem Parâmetros Adicionais >>>");

// Exactly one button pressed (the given one, or none for 0).
void ExpectPressed(const bench::FormECF& form, int pressed) {
  // Every palette entry is checked, not only the pressed one, so a second button left lowered also
  // fails; with 0 every button must be raised with the dark caption colour.
  for (const ecf::CatalogueEntry* entry : ecf::PaletteEntries()) {
    const auto* b = form.findChild<vcl::BevelPanel*>(QString::fromStdString(entry->control));
    const bool on = entry->number == pressed;
    EXPECT_EQ(b->BevelInner(), on ? vcl::Bevel::Lowered : vcl::Bevel::Raised) << entry->control;
    EXPECT_EQ(b->BevelOuter(), on ? vcl::Bevel::Lowered : vcl::Bevel::Raised) << entry->control;
    EXPECT_EQ(b->CaptionColor(), on ? QColor(0, 0, 255) : QColor(0, 0, 128)) << entry->control;
  }
}

QStringList ShownPanels(const bench::FormECF& form) {
  QStringList shown;
  // The const_cast is needed because Panels() is called on a non-const form; names come back in
  // the container's own order.
  for (const auto& [name, panel] : const_cast<bench::FormECF&>(form).Panels().Panels())
    if (panel->isVisible()) shown << QString::fromStdString(name);
  return shown;
}

TEST_F(Selection, EveryPaletteButtonRunsTheSequence) {
  auto* bar = Find<vcl::StatusBar>("ECFBarra");
  // Each palette entry goes through the whole sequence in turn, so one run also shows that
  // selecting a new button raises the one before it.
  for (const ecf::CatalogueEntry* entry : ecf::PaletteEntries()) {
    SCOPED_TRACE(entry->control);
    Select(QString::fromStdString(entry->control));
    ExpectPressed(*form, entry->number);
    // The catalogue keeps hints in CP1252, so they are converted to UTF-8 before being compared
    // with the status bar text.
    EXPECT_EQ(bar->PanelText(2).toStdString(), ecf::Utf8FromCp1252(entry->hint));
    const QString caption = Find<vcl::BevelPanel>("ECFParametros")->Caption();
    if (entry->HasPanel()) {
      EXPECT_EQ(ShownPanels(*form), QStringList{QString::fromStdString(entry->panel)});
      EXPECT_TRUE(caption.isEmpty());
    } else {
      EXPECT_TRUE(ShownPanels(*form).isEmpty());
      EXPECT_EQ(caption, kNoParameters);
      EXPECT_EQ(FocusName(), "BtEnvia");
    }
    EXPECT_TRUE(Find("BtEnvia")->isEnabled());
    EXPECT_TRUE(Find("BtCancela")->isEnabled());
    EXPECT_FALSE(Find("ECFResposta")->isEnabled());
    // The current command is the entry number in two digits: entry 5 gives "05", entry 53 gives
    // "53".
    EXPECT_EQ(form->CurrentCommand(), QString::asprintf("%02d", entry->number).toStdString());
  }
}

TEST_F(Selection, FocusGoesWhereEachCommandSays) {
  struct Case {
    const char* button;
    const char* focus;
  };
  const Case cases[] = {
      {"Esc01", "EdCodigo"},   {"Esc02", "EdTaxa02"},  {"Esc05", "BtEnvia"},   {"Esc08", "At08_00"},
      {"Esc13", "Nao13"},      {"Esc15", "EdRedIni"},  {"Esc16", "EdDataIni"}, {"Esc23", "BtEnvia"},
      {"Esc27", "BtEnvia"},    {"Esc35", "EdHora35"},  {"Esc41", "Sim41"},     {"Esc20", "Atr20_00"},
      {"Esc24", "EdBanco"},    {"ESC49", "Tipo0_e49"}, {"ESC51", "N51_cmc7"},  {"ESC52", "EdCompr52"},
      {"Esc47", "EdInclusao"}, {"TAVO", "Tavo2"},
  };
  for (const auto& c : cases) {
    Select(c.button);
    EXPECT_EQ(FocusName(), c.focus) << c.button;
  }
  // 12 and 48 leave the focus where it was; if that was in the panel just
  // hidden, Executa takes it.
  Find("Tempo")->setFocus();
  Select("Esc12");
  EXPECT_EQ(FocusName(), "Tempo");
  // Esc01 moves the focus into its own panel (EdCodigo); ESC48 then hides that panel, so the focus
  // falls to BtEnvia.
  Select("Esc01");
  Select("ESC48");
  EXPECT_EQ(FocusName(), "BtEnvia");
  // 08 puts it on whichever attribute is checked.
  Select("Esc08");
  // Checking At08_08 and leaving for Esc05 shows that coming back to 08 lands on the checked
  // attribute instead of At08_00.
  QTest::mouseClick(Find("At08_08"), Qt::LeftButton);
  Select("Esc05");
  Select("Esc08");
  EXPECT_EQ(FocusName(), "At08_08");
}

TEST_F(Selection, SelectingAgainKeepsWhatWasTyped) {
  Select("Esc07");
  Type("EdDescricao07", "CAFE");
  Select("Esc01");
  Select("Esc07");
  EXPECT_EQ(Box("EdDescricao07")->Text(), "CAFE");
}

TEST_F(Selection, ClockOf35IsSetBeforeTheSequence) {
  Select("Esc35");
  // EdHora35 is filled from AppClock on each selection, so moving the clock to 11:00:05 changes
  // the second reading.
  EXPECT_EQ(Box("EdHora35")->Text(), "10:20:30");
  ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 11, 0, 5});
  Select("Esc35");
  EXPECT_EQ(Box("EdHora35")->Text(), "11:00:05");
}

// CurrentCommand follows the selection: a release that selects nothing
// leaves it, and Executa sends the command the window shows.
TEST_F(Selection, ReleasesThatSelectNothingKeepTheCommand) {
  // A port is opened here because the test ends by sending with Executa.
  OpenPort(1);
  Select("Esc01");
  ASSERT_EQ(form->CurrentCommand(), "01");

  // A right click is no selection: command, pressed button and visible panel all stay those of 01.
  QTest::mouseClick(Find("Esc05"), Qt::RightButton);
  EXPECT_EQ(form->CurrentCommand(), "01");
  ExpectPressed(*form, 1);
  EXPECT_TRUE(Find("Panel01")->isVisible());

  // Pressed on Esc10, released over another control.
  QWidget* esc10 = Find("Esc10");
  QTest::mousePress(esc10, Qt::LeftButton);
  // The release point (-30, 5) lies left of the button, so press and release do not meet on Esc10
  // and nothing is selected.
  QTest::mouseRelease(esc10, Qt::LeftButton, {}, QPoint(-30, 5));
  EXPECT_EQ(form->CurrentCommand(), "01");
  ExpectPressed(*form, 1);

  form->BtEnviaClick();
  ASSERT_FALSE(printer.Received().empty());
  // The first four bytes of the last frame are the escape byte followed by ".01", the command
  // still current.
  EXPECT_EQ(printer.Received().back().substr(0, 4), kEsc + ".01");
}

TEST_F(Selection, RightClickOnTavoOpensItsMenuOnly) {
  Select("Esc23");
  // On TAVO a right click opens only the help menu and leaves command 23 and its pressed button as
  // they were.
  QTest::mouseClick(Find("TAVO"), Qt::RightButton);
  auto* menu = Find<QMenu>("MenuAjuda");
  EXPECT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->objectName(), "AJUDA");
  EXPECT_EQ(menu->actions().front()->text(), "Ajuda");
  menu->actions().front()->trigger();
  menu->close();
  EXPECT_TRUE(form->Ajuda()->isVisible());
  EXPECT_EQ(form->Ajuda()->windowTitle(), "AJUDA");
  EXPECT_EQ(form->CurrentCommand(), "23");
  ExpectPressed(*form, 23);
}

TEST_F(Selection, PressPaletteButtonOffThePaletteRaisesAll) {
  Select("Esc01");
  // None of these numbers has a palette button, so each call raises every button, the one Esc01
  // pressed included; 53 has a button and lowers it.
  for (int number : {0, 32, 37, 54}) {
    form->PressPaletteButton(number);
    ExpectPressed(*form, 0);
  }
  form->PressPaletteButton(53);
  ExpectPressed(*form, 53);
}

TEST_F(Selection, CancelaResetsAndInterruptsOnlyReadings) {
  struct Case {
    const char* button;
    bool interrupts;
  };
  for (const Case& c : {Case{"Esc15", true}, Case{"Esc16", true}, Case{"ESC51", true}, Case{"Esc01", false},
                        Case{"Esc13", false}, Case{"TAVO", false}}) {
    SCOPED_TRACE(c.button);
    messages.Clear();
    // The count is taken before selecting, so any frame found after Cancela can only come from the
    // interruption.
    const std::size_t sentBefore = printer.Received().size();
    Select(c.button);
    const std::string current = form->CurrentCommand();
    QTest::mouseClick(Find("BtCancela"), Qt::LeftButton);

    ExpectPressed(*form, 0);
    EXPECT_TRUE(ShownPanels(*form).isEmpty());
    EXPECT_EQ(Find<vcl::StatusBar>("ECFBarra")->PanelText(2), "");
    EXPECT_FALSE(Find("BtEnvia")->isEnabled());
    EXPECT_FALSE(Find("BtCancela")->isEnabled());
    EXPECT_TRUE(form->StopRequested());
    EXPECT_EQ(form->CurrentCommand(), current);
    // Only the readings (15, 16 and 51) get the ".41N}" frame and the "Operação Cancelada"
    // message; the other commands send nothing.
    if (c.interrupts) {
      ASSERT_EQ(printer.Received().size(), sentBefore + 1);
      EXPECT_EQ(printer.Received().back(), kEsc + ".41N}");
      EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8("Operação Cancelada")});
    } else {
      EXPECT_EQ(printer.Received().size(), sentBefore);
      EXPECT_TRUE(messages.Texts().isEmpty());
    }
  }
}

}  // namespace
}  // namespace benchtest
