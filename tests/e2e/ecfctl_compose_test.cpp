// ecfctl compose types a value into a masked box as the window's box takes
// it from the keyboard, and warns of a command that send would refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ecfctl_runner.h"

namespace ecf::test {
namespace {

TEST(EcfctlCompose, MaskedDateBoxTakesWhatItsMaskLetsThrough) {
  struct Case {
    const char* value;
    int exitCode;
    const char* out;          // "" when nothing is composed
    const char* errContains;  // "" for an empty standard error
  } cases[] = {
      // The literals come from the mask: digits alone fill the date.
      {"14122000", 0, "\x1b.14N141200}\n", ""},
      {"14/12/2000", 0, "\x1b.14N141200}\n", ""},
      // A letter is lost, as at the keyboard, and told.
      {"14a122000", 0, "\x1b.14N141200}\n", "não aceitou 1 caractere(s)"},
      // Two-digit year: the box is left without a year and the date is refused.
      {"14/12/00", 2, "", "DD/MM/AAAA"},
      // Past the box's end nothing goes in.
      {"1412200099", 0, "\x1b.14N141200}\n", "não aceitou 2 caractere(s)"},
  };
  for (const Case& c : cases) {
    const EcfctlRun run = RunEcfctl({"compose", "--today", "01/01/2020", "14", std::string("EdData=") + c.value});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.value << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << c.value;
    if (*c.errContains == '\0')
      EXPECT_EQ(run.err, "") << c.value;
    else
      EXPECT_NE(run.err.find(c.errContains), std::string::npos) << c.value << "\n" << run.err;
  }
}

TEST(EcfctlCompose, WarnsOfACommandPastTheBufferAndStillPrintsIt) {
  std::vector<std::string> args = {"compose", "10", "EdCodigo10=01", "EdValor10=100", "EdTexto10=X"};
  for (int i = 0; i < 6; ++i) args.push_back("+BtAplica10");
  const EcfctlRun run = RunEcfctl(args);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_GT(run.out.size(), 513u);
  EXPECT_NE(run.err.find("mais que os 512 que 'ecfctl send' aceita"), std::string::npos) << run.err;
  // One short of it: no word.
  args.resize(args.size() - 5);
  const EcfctlRun fits = RunEcfctl(args);
  EXPECT_EQ(fits.exitCode, 0);
  EXPECT_EQ(fits.err, "");
}

}  // namespace
}  // namespace ecf::test
