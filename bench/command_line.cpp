/*
 * Turns the argument list into a CommandLine. A ProgramOptions parser with the printer and journal
 * groups, plus a local --no-journal flag, reads the arguments. Help and version requests win over
 * any parse error or stray argument. UsageText joins the bench's own lines with the groups' shared
 * option help, so the help text describes the same options the parser accepts.
 */
#include "bench/command_line.h"

#include <QCommandLineOption>

#include "platform/link_setup/program_options.h"
#include "talonex_version.h"

namespace bench {
namespace {

// The same groups are used for parsing and for the usage text, so the two cannot list different
// options.
constexpr unsigned kGroups = ecf::link::kPrinterGroup | ecf::link::kJournalGroup;

}  // namespace

CommandLine ParseCommandLine(std::vector<std::string> args) {
  CommandLine line;
  ecf::link::ProgramOptions options("provex", kGroups);
  const QCommandLineOption noJournal(QStringLiteral("no-journal"));
  options.Add(noJournal);
  const std::string error = options.Parse(args);
  // Checked before the parse error, so "--help --bogus" still gives Help.
  if (options.Help()) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (options.Version()) {
    line.action = CommandLine::Action::Version;
    return line;
  }
  // Returns a copy of the filled-in line, so each failing check can return it in one statement.
  auto fail = [&line](const std::string& what) {
    line.action = CommandLine::Action::Error;
    line.error = what;
    return line;
  };
  if (!error.empty()) return fail(error);
  // Only the first stray argument is named: "provex a b" reports 'a'.
  if (!options.Positional().empty()) return fail("argumento inesperado '" + options.Positional().front() + "'");
  line.options = options.Shared().link;
  line.journalFile = options.Shared().journal;
  // The journal stays on unless --no-journal is given; journalFile is taken whether or not the
  // journal is on.
  line.journal = !options.IsSet(noJournal);
  return line;
}

std::string UsageText() {
  return std::string(
             "Uso: provex [--port N=DISPOSITIVO]... [--emulate] [--baud N] [--journal ARQUIVO | --no-journal]\n"
             "A bancada de teste de comandos da impressora fiscal Kalvo (ECF): escolha um comando na\n"
             "paleta, preencha seus campos, pressione Executa e veja o comando enviado e a resposta.\n"
             "\n"
             "Opções:\n"
             "  --no-journal          não mantém diário (por padrão cada troca vai para\n"
             "                        talonex/journal/AAAA-MM-DD.ecf na pasta de dados do usuário;\n"
             "                        --journal ARQUIVO a manda para ARQUIVO)\n") +
         ecf::link::ProgramOptions::Usage(kGroups) +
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
