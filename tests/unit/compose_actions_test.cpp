/*
 * Checks ComposeFromActions, which replays a list of action strings on a command's panel and
 * returns an exit code, a message and the command. In these cases "Box=value" types UTF-8 text,
 * "@Box" leaves the box so its exit runs, "+Button" presses a list button, and a radio takes 1 or
 * 0. Exit code 0 means a command was composed, 1 that an exit refused a box, and 2 that the input
 * was unusable. Every call shares one fixed clock, and FixClock sets a clock's date and time
 * separately.
 */
#include <gtest/gtest.h>

#include "protocol/frames.h"
#include "commands/compose_actions.h"

namespace ecf {
namespace {

const std::string kEscDot = std::string(1, kEsc) + ".";

// Command 14's activation preset reads this clock, which is where the 141223 below comes from.
SettableClock FixedClock() {
  SettableClock clock;
  clock.Set(DateTime{2023, 12, 14, 14, 5, 9});
  return clock;
}

ComposeOutcome Compose1(const std::string& number, const std::vector<std::string>& actions) {
  return ComposeFromActions(number, actions, FixedClock());
}

TEST(ComposeActions, ReplaysTheSaleExampleAsAUserWould) {
  const auto out = Compose1("01", {"EdCodigo=123", "EdQtde=2", "@EdQtde", "EdUnitario=123456", "@EdUnitario",
                                   "EdTotal=246912", "@EdTotal", "EdDescricao=CAFE", "EdTributacao=T01"});
  ASSERT_EQ(out.exitCode, 0) << out.message;
  // The left quantity "2" goes as 0002000, and unit and total go as 9 and 12 digits; code,
  // description and EdTributacao are padded to 13, 24 and 3.
  EXPECT_EQ(out.command.text, kEscDot + "01123" + std::string(10, ' ') + "0002000" + "000123456" + "000000246912" +
                                  "CAFE" + std::string(20, ' ') + "T01}");
}

TEST(ComposeActions, RadiosButtonsAndPresets) {
  // Checking "Sim" unchecks "Não" of the same pair.
  EXPECT_EQ(Compose1("13", {"Sim13=1"}).command.text, kEscDot + "13S}");
  // The activation presets read the clock.
  EXPECT_EQ(Compose1("14", {}).command.text, kEscDot + "14N141223}");
  // A list builder pressed twice.
  const auto rates = Compose1("33", {"EdCodigo33=01", "EdTaxa33=18,00", "+BtAplicar33", "+BtAplicar33"});
  // Each press appends "01 1800": the code, a space and the rate's four digits.
  EXPECT_EQ(rates.command.text, kEscDot + "3301 180001 1800}");
  // Command 12 prints text and continuation as one command.
  const auto close = Compose1("12", {"EdMsg6=OBRIGADO"});
  EXPECT_EQ(close.command.text, kEscDot + "12N");
  // The text stops after the yes/no letter, with no brace; the continuation holds a blank
  // attribute, the message padded to 40, and the brace.
  EXPECT_EQ(close.command.continuation, " OBRIGADO" + std::string(32, ' ') + "}");
}

TEST(ComposeActions, CapturePanelPadsReductions) {
  // With Tavo3 unchecked, the reductions go as four padded digits under 15; with it checked, the
  // dates go as DDMMYY under 16.
  EXPECT_EQ(Compose1("53", {"EdTavoIni=12", "EdTavoFim=345"}).command.text, kEscDot + "1500120345#}");
  EXPECT_EQ(Compose1("53", {"Tavo3=1", "EdTavoIni=01/02/2023", "EdTavoFim=28/02/2023"}).command.text,
            kEscDot + "16010223280223#}");
}

TEST(ComposeActions, UtfValuesTravelAsCp1252) {
  const auto out = Compose1("17", {"EdCGC17=Jo\xC3\xA3o"});
  ASSERT_EQ(out.exitCode, 0);
  // The two-byte UTF-8 sequence becomes one byte, so four bytes plus 16 spaces fill the field's
  // 20.
  EXPECT_EQ(out.command.text, kEscDot + "17Jo\xE3o" + std::string(16, ' ') + "}");
}

TEST(ComposeActions, RefusesBadInputWithClearExitCodes) {
  struct Case {
    std::string number;
    std::vector<std::string> actions;
    int exitCode;
    std::string messagePart;
  };
  // Code 1 appears only for the date and time exit refusals; every other bad input here gives 2.
  const std::vector<Case> cases = {
      {"32", {}, 2, "número de comando desconhecido"},
      {"99", {}, 2, "número de comando desconhecido"},
      {"1x", {}, 2, "número de comando desconhecido"},
      {"01", {"NoSuchBox=1"}, 2, "NoSuchBox"},
      {"01", {"EdQtde"}, 2, "ação malformada"},
      {"01", {"=5"}, 2, "ação malformada"},
      {"13", {"Sim13=yes"}, 2, "1 ou 0"},
      {"17", {"EdCGC17=123456789012345678901"}, 2, "no máximo 20"},
      {"14", {"EdData=31/02/2000", "@EdData"}, 1, "Data Inv"},
      {"35", {"EdHora35=25:00:00", "@EdHora35"}, 1, "Hor"},
      {"05", {"EdCodigo=1"}, 2, "não tem painel"},
      {"01", {"+EdCodigo"}, 2, "não é um botão de lista"},
      // Characters the printer's code page has no byte for would go as "?".
      {"17", {"EdCGC17=caf\xE2\x98\x95"}, 2, "'EdCGC17' não pode levar o caractere U+2615"},
      {"01", {"EdDescricao=A\xEF\xBD\x9D"}, 2, "'EdDescricao' não pode levar o caractere U+FF5D"},
      {"01", {"EdDescricao=A\xC2\x9B"}, 2, "U+009B"},
      {"01",
       {"EdDescricao=A\xE2\x80\xA8"
        "B"},
       2,
       "U+2028"},
  };
  for (const auto& c : cases) {
    const auto out = Compose1(c.number, c.actions);
    EXPECT_EQ(out.exitCode, c.exitCode) << c.number;
    EXPECT_NE(out.message.find(c.messagePart), std::string::npos) << c.number << ": " << out.message;
  }
}

TEST(ComposeActions, FixClockSetsWhatIsGivenAndKeepsTheRest) {
  SettableClock clock;
  clock.Set(DateTime{2023, 12, 14, 14, 5, 9});
  FixClock(clock, DateTime{2023, 2, 1, 0, 0, 0}, std::nullopt);
  EXPECT_EQ(ShortDate(clock.Now()) + " " + TimeText(clock.Now()), "01/02/2023 14:05:09");
  // Only the time is given; its zero date parts are not applied, so 01/02/2023 stays.
  FixClock(clock, std::nullopt, DateTime{0, 0, 0, 10, 11, 12});
  EXPECT_EQ(ShortDate(clock.Now()) + " " + TimeText(clock.Now()), "01/02/2023 10:11:12");
}

}  // namespace
}  // namespace ecf
