// ecfctl send and compose refuse a text that would carry a frame character
// or a control byte to the printer, and a reading's date or reduction that is
// none: exit 2, the box named on standard error, nothing on the line.
#include <gtest/gtest.h>

#include "protocol/frames.h"
#include "tests/e2e/ecfctl_runner.h"
#include "tests/e2e/emulator_on_pty.h"

namespace ecf::test {
namespace {

const std::string kEscText(1, kEsc);

struct Refused {
  const char* name;
  std::vector<std::string> command;  // NN and actions
  const char* box;                   // as the message names it
};

class EcfctlRefuses : public testing::TestWithParam<Refused> {};

TEST_P(EcfctlRefuses, ExitsTwoAndThePrinterReceivesNothing) {
  const Refused& c = GetParam();
  EmulatorOnPty printer;
  ASSERT_TRUE(printer.started) << printer.front.Error();

  std::vector<std::string> send = {"send", "--port", printer.Device(), "--timeout", "2"};
  send.insert(send.end(), c.command.begin(), c.command.end());
  const EcfctlRun sent = RunEcfctl(send);
  ASSERT_TRUE(sent.finished);
  EXPECT_EQ(sent.exitCode, 2) << sent.err;
  EXPECT_EQ(sent.out, "");
  EXPECT_NE(sent.err.find(c.box), std::string::npos) << sent.err;

  std::vector<std::string> compose = {"compose"};
  compose.insert(compose.end(), c.command.begin(), c.command.end());
  const EcfctlRun composed = RunEcfctl(compose);
  EXPECT_EQ(composed.exitCode, 2) << composed.err;
  EXPECT_EQ(composed.out, "");
  EXPECT_EQ(composed.err, "ecfctl compose: " + sent.err.substr(std::string("ecfctl send: ").size()));

  // A command sent after it is answered, so anything that had gone out
  // before would have been handled by now: only that command arrived.
  const EcfctlRun status = RunEcfctl({"send", "--port", printer.Device(), "--timeout", "2", "23"});
  ASSERT_EQ(status.exitCode, 0) << status.err;
  EXPECT_EQ(printer.front.Received(), std::vector<std::string>{CommandFrame("23", "")});
  EXPECT_FALSE(printer.front.CouponOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EcfctlRefuses,
    testing::Values(
        Refused{"SmuggledCouponInTheDescription",
                {"01", "EdCodigo=1", "EdDescricao=}" + kEscText + ".17}", "EdTributacao=T01"},
                "O campo \"Descrição\" (EdDescricao) contém um caractere que não pode ser enviado à impressora "
                "(ESC, \"}\" ou caractere de controle)."},
        Refused{"LineFeedInAClosingMessage", {"12", "EdMsg6=OBRIGADO\nVOLTE"}, "O campo EdMsg6 contém"},
        Refused{"BraceInAList",
                {"10", "EdCodigo10=01", "EdValor10=100", "EdTexto10=A}B", "+BtAplica10", "EdTexto10=A"},
                "O campo EdFinaliza10 contém"},
        Refused{"ReductionOfTwoDigits",
                {"15", "EdRedIni=12"},
                "O campo \"Início\" (EdRedIni) deve conter um número de redução de quatro dígitos."},
        Refused{"DateCutShort",
                {"14", "Sim14=1", "EdData=1/2/2023"},
                "O campo \"Data\" (EdData) deve conter uma data válida no formato DD/MM/AAAA."}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ecf::test
