#include "bench/command_line.h"

#include <algorithm>

#include "talonex_version.h"

namespace bench {

CommandLine ParseCommandLine(std::vector<std::string> args) {
  CommandLine line;
  auto has = [&args](std::initializer_list<const char*> names) {
    return std::any_of(args.begin(), args.end(), [&names](const std::string& a) {
      return std::any_of(names.begin(), names.end(), [&a](const char* n) { return a == n; });
    });
  };
  if (has({"--help", "-h"})) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (has({"--version", "-V"})) {
    line.action = CommandLine::Action::Version;
    return line;
  }
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--no-journal") {
      line.journal = false;
      args.erase(args.begin() + static_cast<long>(i));
    } else if (args[i] == "--journal" || args[i].rfind("--journal=", 0) == 0) {
      const bool joined = args[i] != "--journal";
      const std::string file = joined ? args[i].substr(10) : i + 1 < args.size() ? args[i + 1] : std::string();
      if (file.empty()) {
        line.action = CommandLine::Action::Error;
        line.error = "--journal precisa de um nome de arquivo";
        return line;
      }
      line.journalFile = file;
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + (joined ? 1 : 2));
    } else {
      ++i;
    }
  }
  const std::string error = ecf::link::TakeLinkOptions(args, line.options);
  if (!error.empty()) {
    line.action = CommandLine::Action::Error;
    line.error = error;
    return line;
  }
  if (!args.empty()) {
    line.action = CommandLine::Action::Error;
    line.error = args.front().rfind("-", 0) == 0 ? "opção desconhecida '" + args.front() + "'"
                                                 : "argumento inesperado '" + args.front() + "'";
  }
  return line;
}

std::string UsageText() {
  return std::string(
             "Uso: provex [--port N=DISPOSITIVO]... [--emulate] [--baud N] [--journal ARQUIVO | --no-journal]\n"
             "A bancada de teste de comandos da impressora fiscal Kalvo (ECF): escolha um comando na\n"
             "paleta, preencha seus campos, pressione Executa e veja o comando enviado e a resposta.\n"
             "\n"
             "Opções:\n") +
         ecf::link::kLinkOptionsUsage +
         "  --journal ARQUIVO     grava o diário das trocas em ARQUIVO\n"
         "  --no-journal          não mantém diário (por padrão cada troca vai para\n"
         "                        talonex/journal/AAAA-MM-DD.ecf na pasta de dados do usuário)\n"
         "  -h, --help            mostra esta ajuda e sai\n"
         "  -V, --version         mostra a versão e sai\n"
         "\n"
         "Saída: 0 janela fechada, 1 a ligação com a impressora não pôde ser preparada,\n"
         "       2 linha de comando inválida, 5 captura interrompida por sinal\n"
         "\n"
         "Exemplo: provex --emulate     (a impressora emulada atrás de Com1 a Com5)\n"
         "As páginas de ajuda E00.TXT a E77.TXT são procuradas na pasta atual e depois ao lado\n"
         "do programa.\n";
}

std::string VersionText() { return std::string("provex ") + TALONEX_VERSION + "\n"; }

}  // namespace bench
