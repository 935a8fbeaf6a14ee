#include "bench/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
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
  // The link options first (shared with tavo and ecfctl), then the bench's own.
  const std::string error = ecf::link::TakeLinkOptions(args, line.options);
  if (!error.empty()) {
    line.action = CommandLine::Action::Error;
    line.error = error;
    return line;
  }
  QCommandLineParser parser;
  const QCommandLineOption journalOption(QStringLiteral("journal"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption noJournalOption(QStringLiteral("no-journal"));
  parser.addOptions({journalOption, noJournalOption});
  QStringList arguments{QStringLiteral("provex")};
  for (const std::string& arg : args) arguments << QString::fromLocal8Bit(arg.data(), static_cast<int>(arg.size()));
  auto fail = [&line](const std::string& what) {
    line.action = CommandLine::Action::Error;
    line.error = what;
    return line;
  };
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return fail("opção desconhecida '" + ecf::link::OptionAsTyped(args, unknown.first().toLocal8Bit().toStdString()) + "'");
    return fail("--journal precisa de um nome de arquivo");  // the only option with a value
  }
  if (parser.isSet(journalOption)) {
    line.journalFile = parser.value(journalOption).toLocal8Bit().toStdString();
    if (line.journalFile.empty()) return fail("--journal precisa de um nome de arquivo");
  }
  if (parser.isSet(noJournalOption)) line.journal = false;
  if (!parser.positionalArguments().isEmpty())
    return fail("argumento inesperado '" + parser.positionalArguments().first().toLocal8Bit().toStdString() + "'");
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
