// ecfctl: the command-line companion of the bench and the capture tool.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "talonex_version.h"
#include "tools/subcommands.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (args[0] == "--version" || args[0] == "-V") {
    std::cout << "ecfctl " TALONEX_VERSION "\n";
    return 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "compose") return ecf::RunCompose(args);
  if (command == "send") return ecf::RunSend(args);
  if (command == "capture") return ecf::RunCapture(args);
  if (command == "emulate") return ecf::RunEmulate(args);
  if (command == "run") return ecf::RunRun(args);
  if (command == "ports") return ecf::RunPorts(args);
  std::cerr << "ecfctl: " << (command[0] == '-' ? "opção desconhecida '" : "comando desconhecido '") << command
            << "'; veja 'ecfctl --help'\n";
  return 2;
}
