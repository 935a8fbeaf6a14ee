// ecfctl: the command-line companion of the bench and the capture tool.
#include <cstdio>
#include <string>
#include <vector>

#include "talonex_version.h"
#include "tools/cli_output.h"
#include "tools/subcommands.h"

namespace {

// Printed in full for --help, -h and help on standard output, and on standard error when no
// command is given at all.
const char kUsage[] =
    "uso: ecfctl COMANDO [ARGUMENTOS...]\n"
    "\n"
    "comandos:\n"
    "  compose NN [AÇÃO...]       mostra o comando NN como seria enviado\n"
    "  send [OPÇÕES] NN [AÇÃO...]\n"
    "                             compõe, envia à impressora e mostra a resposta crua\n"
    "  capture [OPÇÕES] 13 | 15 INÍCIO FIM | 16 INÍCIO FIM [--out ARQUIVO]\n"
    "                             captura uma leitura linha a linha\n"
    "  run ROTEIRO... [OPÇÕES]    executa roteiros de teste (passos e respostas esperadas)\n"
    "  emulate [--link CAMINHO] [--baud N] [--emulate-fault MODO] [--emulate-log ARQUIVO]\n"
    "                             a impressora emulada num pseudoterminal\n"
    "  ports [--map N=DISPOSITIVO] [--unmap N]\n"
    "                             lista os dispositivos seriais; grava o dispositivo de uma porta\n"
    "\n"
    "ações:   NOME=VALOR digita num campo ou marca um botão de opção/caixa (1 ou 0),\n"
    "         @NOME sai do campo (roda sua normalização), +NOME pressiona um botão.\n"
    "relógio: --today DD/MM/AAAA e --now HH:MM:SS fixam a data e a hora das sugestões.\n"
    "  -h, --help                mostra esta ajuda e sai\n"
    "  -V, --version             mostra a versão e sai\n"
    "Use 'ecfctl COMANDO --help' para as opções de um comando.\n";

// A command's standard output that could not be written is no success.
constexpr int kOutputFailed = 4;

// Passes each command its own arguments, with its name already taken off. An unknown name gets
// status 2, the same as a call with no arguments.
int Dispatch(const std::string& command, std::vector<std::string> args) {
  if (command == "compose") return ecf::RunCompose(args);
  if (command == "send") return ecf::RunSend(args);
  if (command == "capture") return ecf::RunCapture(args);
  if (command == "emulate") return ecf::RunEmulate(args);
  if (command == "run") return ecf::RunRun(args);
  if (command == "ports") return ecf::RunPorts(args);
  // A first argument that starts with '-' but is neither help nor version is called an unknown
  // option, and anything else an unknown command.
  ecf::ErrorLine("", (command[0] == '-' ? "opção desconhecida '" : "comando desconhecido '") + command +
                         "'; veja 'ecfctl --help'");
  return 2;
}

}  // namespace

// Help and version are answered here without any command running, so command stays empty for them
// and the output check below names no command.
int main(int argc, char** argv) {
  ecf::IgnoreBrokenPipes();
  std::vector<std::string> args(argv + 1, argv + argc);
  // With no arguments the usage goes to standard error and the call fails, since nothing was asked
  // for.
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  std::string command;
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    ecf::WriteOut(kUsage);
  } else if (args[0] == "--version" || args[0] == "-V") {
    ecf::WriteOut("ecfctl " TALONEX_VERSION "\n");
  } else {
    command = args[0];
    args.erase(args.begin());
    status = Dispatch(command, std::move(args));
  }
  // Whatever the command, output that did not go out is not a success.
  if (status == 0 && !ecf::StandardOutputFailure().empty()) {
    ecf::ErrorLine(command, ecf::StandardOutputFailure());
    // Status 4 keeps this case apart from the 2 used for bad use and from the codes the commands
    // return.
    status = kOutputFailed;
  }
  return status;
}
