// Reading, status and drawer commands: start-state texts, the activation
// presets seen through the compositions, the date and reduction boxes, the
// type letters and the selection focus.
#include <gtest/gtest.h>

#include "commands/exits.h"
#include "commands/messages.h"
#include "commands/panel_def.h"
#include "commands/selection.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

// Prefixes the escape byte that opens every command.
std::string Esc(const std::string& rest) { return std::string(1, '\x1b') + rest; }

// The clock reaches only ApplyActivationPresets and SelectCommand; Compose reads the record alone.
class ReadingPanel : public ::testing::Test {
 protected:
  PanelRecord record = StartRecord();
  SettableClock clock;

  // 14/12/2023 09:30:00, which gives the 141223 date digits.
  void SetUp() override { clock.Set({2023, 12, 14, 9, 30, 0}); }
  std::string Text(int number) { return Compose(number, record).text; }
};

TEST_F(ReadingPanel, PanelsAsTheWindowStartsSendTheirDefaults) {
  // In the start texts, 15 sends 0000 to 9999, 27 to 29 send the letter of their start radio, 41
  // sends S, and 50 sends five S answers.
  const std::vector<std::pair<int, std::string>> cases = {
      {13, Esc(".13N}")}, {15, Esc(".1500009999}")}, {18, Esc(".18}")},      {21, Esc(".21}")},  {22, Esc(".22}")},
      {23, Esc(".23}")},  {27, Esc(".271}")},        {28, Esc(".28A}")},     {29, Esc(".291}")}, {41, Esc(".41S}")},
      {42, Esc(".42}")},  {43, Esc(".43}")},         {50, Esc(".50SSSSS}")},
  };
  for (const auto& [number, expected] : cases) {
    const Composition c = Compose(number, record);
    EXPECT_EQ(c.text, expected) << number;
    EXPECT_EQ(c.continuation, "") << number;
  }
}

TEST_F(ReadingPanel, ActivationPresetsFeedTheDateAndReductionCommands) {
  // The presets fill the date boxes from the clock, and 14 and 16 send DDMMYY.
  ApplyActivationPresets(record, clock);
  EXPECT_EQ(record.Text("EdData"), "14/12/2023");
  EXPECT_EQ(Text(14), Esc(".14N141223}"));
  EXPECT_EQ(Text(16), Esc(".16141223141223}"));

  // A range typed by the user is put back whenever the window is activated again.
  record.SetText("EdRedIni", "0123");
  EXPECT_EQ(Text(15), Esc(".1501239999}"));
  // Reapplying the presets overwrites the typed 0123 with the start range.
  ApplyActivationPresets(record, clock);
  EXPECT_EQ(Text(15), Esc(".1500009999}"));
}

TEST_F(ReadingPanel, DateCommandsCopyCharactersByPosition) {
  CheckRadio(record, "Sim14");
  record.SetText("EdData", "14/12/2000");
  // Characters 0-1, 3-4 and 8-9 are copied, so 14/12/2000 gives 141200: 4 + 1 + 6 + 1 = 12.
  EXPECT_EQ(Text(14), Esc(".14S141200}"));
  EXPECT_EQ(Text(14).size(), 12u);
  record.SetText("EdData", "14/12/    ");  // unfilled positions travel as spaces
  EXPECT_EQ(Text(14), Esc(".14S1412  }"));

  record.SetText("EdDataIni", "01/12/00");
  record.SetText("EdDataFim", "14/12/00");
  // The eight-character boxes give 011200 and 141200: 4 + 12 + 1 = 17.
  EXPECT_EQ(Text(16), Esc(".16011200141200}"));
  EXPECT_EQ(Text(16).size(), 17u);
  record.SetText("EdDataFim", "  /  /  ");
  EXPECT_EQ(Text(16), Esc(".16011200      }"));
}

TEST_F(ReadingPanel, ReductionBoxesArePaddedOnLeavingAndSentRaw) {
  const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
      {"EdRedIni", "7", "0007"}, {"EdRedIni", "12", "0012"}, {"EdRedFim", "", "0000"}, {"EdRedFim", "123 ", "0123"}};
  // Leaving pads to four digits after a trailing space drops, so "123 " becomes 0123.
  for (const auto& [box, typed, shown] : cases) {
    record.SetText(box, typed);
    EXPECT_TRUE(LeaveControl(box, record).ok);
    EXPECT_EQ(record.Text(box), shown) << box << " '" << typed << "'";
  }
  record.SetText("EdRedIni", "7");  // never left: travels as typed
  record.SetText("EdRedFim", "20");
  // Raw values join with no padding, so 7 and 20 read as 720.
  EXPECT_EQ(Text(15), Esc(".15720}"));
}

TEST_F(ReadingPanel, DateBoxesRefuseWhatIsNoDate) {
  struct Case {
    const char* box;
    const char* typed;
    bool valid;
  };
  // 29/02/23 fails and 29/02/24 passes; a two-digit year in EdData fails, and so do the blank
  // masks.
  const std::vector<Case> cases = {
      {"EdData", "31/02/2000", false}, {"EdData", "29/02/2000", true},   {"EdData", "  /  /    ", false},
      {"EdData", "14/12/20  ", false}, {"EdData", "14/12/2023", true},   {"EdDataIni", "31/02/00", false},
      {"EdDataIni", "01/12/00", true}, {"EdDataFim", "  /  /  ", false}, {"EdDataFim", "32/01/24", false},
      {"EdDataFim", "29/02/24", true}, {"EdDataFim", "29/02/23", false},
  };
  for (const auto& c : cases) {
    record.SetText(c.box, c.typed);
    const ExitOutcome out = LeaveControl(c.box, record);
    EXPECT_EQ(out.ok, c.valid) << c.box << " '" << c.typed << "'";
    EXPECT_EQ(out.message, c.valid ? std::string{} : MsgDataInvalida()) << c.box << " '" << c.typed << "'";
    EXPECT_EQ(record.Text(c.box), c.typed) << "the box keeps what was typed";
  }
  // The message is stored as CP1252, and converting it back gives the UTF-8 text.
  EXPECT_EQ(Utf8FromCp1252(MsgDataInvalida()), "Data Inv\xC3\xA1lida !");
}

TEST_F(ReadingPanel, TypeLettersAreTheCheckedCaptions) {
  struct Case {
    int number;
    const char* radio;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {27, "Tipo27_9", Esc(".279}")}, {27, "Tipo27_e", Esc(".27E}")}, {27, "Tipo27_G", Esc(".27G}")},
      {28, "TipoC_28", Esc(".28C}")}, {28, "TipoF_28", Esc(".28F}")}, {29, "Tipo29_a", Esc(".29A}")},
      {29, "tipo29_d", Esc(".29D}")}, {29, "tipo29_l", Esc(".29L}")},
  };
  // The sent letter is the checked radio's caption, such as 9, E or G for 27.
  for (const auto& c : cases) {
    CheckRadio(record, c.radio);
    EXPECT_EQ(Text(c.number), c.expected) << c.radio;
  }
  // One button per type: checking one unchecks the rest of its panel.
  EXPECT_FALSE(record.Checked("Tipo27_1"));
  EXPECT_FALSE(record.Checked("Tipo27_9"));
  EXPECT_FALSE(record.Checked("tipo29_d"));
}

TEST_F(ReadingPanel, NoCheckedTypeSendsNoLetter) {
  // Unlike 48 and 49, having no checked type sends no letter at all rather than the start choice.
  for (const char* radio : {"Tipo27_1", "TipoA_28", "Tipo29_1"}) record.SetChecked(radio, false);
  EXPECT_EQ(Text(27), Esc(".27}"));
  EXPECT_EQ(Text(28), Esc(".28}"));
  EXPECT_EQ(Text(29), Esc(".29}"));
}

TEST_F(ReadingPanel, YesNoPairsAreIndependentQuestions) {
  CheckRadio(record, "Nao50_1");
  // Nao50_1 answers the second of the five questions.
  EXPECT_EQ(Text(50), Esc(".50SNSSS}"));
  CheckRadio(record, "Nao5_3");
  EXPECT_EQ(Text(50), Esc(".50SNSNS}"));
  CheckRadio(record, "Nao50");
  CheckRadio(record, "Nao50_4");
  CheckRadio(record, "Sim50_1");
  // Nao50, Nao50_4 and Sim50_1 change the first, fifth and second answers, and the fourth stays N.
  EXPECT_EQ(Text(50), Esc(".50NSSNN}"));
  CheckRadio(record, "Nao50_2");
  EXPECT_EQ(Text(50), Esc(".50NSNNN}"));

  CheckRadio(record, "Sim13");
  EXPECT_EQ(Text(13), Esc(".13S}"));
  CheckRadio(record, "Nao41");
  EXPECT_EQ(Text(41), Esc(".41N}"));
}

TEST_F(ReadingPanel, SelectionFocus) {
  const std::vector<std::pair<int, std::string>> starts = {
      {13, "Nao13"},   {14, "Nao14"},   {15, "EdRedIni"}, {16, "EdDataIni"}, {27, "BtEnvia"},
      {28, "BtEnvia"}, {29, "BtEnvia"}, {41, "Sim41"},    {50, "Sim50"},
  };
  for (const auto& [number, focus] : starts) {
    const SelectionSetup setup = SelectCommand(number, record, clock);
    // Panels are named Panel plus the number.
    EXPECT_EQ(setup.panel, "Panel" + std::to_string(number));
    EXPECT_EQ(setup.focus, focus) << number;
  }
  // Checking the other radio of each pair moves the focus to it.
  for (const char* radio : {"Sim13", "Sim14", "Nao41", "Nao50"}) CheckRadio(record, radio);
  EXPECT_EQ(SelectCommand(13, record, clock).focus, "Sim13");
  EXPECT_EQ(SelectCommand(14, record, clock).focus, "Sim14");
  EXPECT_EQ(SelectCommand(41, record, clock).focus, "Nao41");
  EXPECT_EQ(SelectCommand(50, record, clock).focus, "Nao50");

  // These commands have no panel, so focus goes to BtEnvia.
  for (int number : {18, 21, 22, 23, 42, 43}) {
    const SelectionSetup setup = SelectCommand(number, record, clock);
    EXPECT_EQ(setup.panel, "") << number;
    EXPECT_EQ(setup.focus, "BtEnvia") << number;
  }
}

}  // namespace
}  // namespace ecf
