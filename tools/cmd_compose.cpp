#include "tools/cli_usage.h"
#include "tools/compose_actions.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

const char kComposeUsage[] =
    "uso: ecfctl compose [--today DD/MM/AAAA] [--now HH:MM:SS] NN [AÇÃO...]\n"
    "mostra o comando NN inteiro como seria enviado (bytes cp1252 e uma quebra de linha),\n"
    "sem abrir a porta.\n"
    "ações: NOME=VALOR digita num campo ou marca um botão de opção/caixa (1 ou 0),\n"
    "       @NOME sai do campo (roda sua normalização), +NOME pressiona um botão.\n"
    "Numa pipe ou num arquivo os bytes vão como são; num terminal, em UTF-8, o ESC como \\e.\n"
    "saída: 0 comando composto, 1 o campo recusou o valor, 2 argumentos inválidos,\n"
    "       4 a saída padrão não pôde ser gravada\n"
    "opções:\n"
    "  --today DD/MM/AAAA    a data usada nas sugestões (padrão: hoje)\n"
    "  --now HH:MM:SS        a hora usada nas sugestões (padrão: agora)\n"
    "  -h, --help            mostra esta ajuda e sai\n";

}  // namespace

// ecfctl compose NN [ACTION...]: the whole command as it would be sent, raw
// cp1252 bytes and one newline.
int RunCompose(std::vector<std::string> args) {
  if (AsksHelp(args)) return ShowHelp(kComposeUsage);
  const std::string clockError = TakeClockOptions(args, AppClock());
  if (!clockError.empty()) return BadUse("compose", clockError);
  if (const std::string option = LeftOverOption(args); !option.empty())
    return BadUse("compose", UnknownOptionText(option));
  if (args.empty()) return BadUse("compose", "falta o número do comando");
  const std::vector<std::string> actions(args.begin() + 1, args.end());
  const ComposeOutcome out = ComposeFromActions(args[0], actions, AppClock());
  if (out.exitCode != 0) {
    // A box's own refusal stands as the box shows it.
    if (out.exitCode == 1)
      MessageLine(out.message);
    else
      ErrorLine("compose", out.message);
    return out.exitCode;
  }
  for (const std::string& warning : out.warnings) ErrorLine("compose", "aviso: " + warning);
  WritePrinterText(out.command.text + out.command.continuation);
  return 0;
}

}  // namespace ecf
