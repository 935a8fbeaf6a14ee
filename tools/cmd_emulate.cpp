// ecfctl emulate: the emulated printer on a pseudo-terminal until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <QCommandLineParser>
#include <QStringList>

#include <string>
#include <vector>

#include "emulator/fronts.h"
#include "protocol/line_text.h"
#include "tools/cli_usage.h"
#include "tools/subcommands.h"

namespace ecf {

namespace {

const char kEmulateUsage[] =
    "uso: ecfctl emulate [--link CAMINHO] [--baud N] [--emulate-fault MODO]...\n"
    "                    [--emulate-log ARQUIVO] [--reductions N] [--lines-per-record N]\n"
    "\n"
    "Roda a impressora emulada num pseudoterminal até SIGINT ou SIGTERM.\n"
    "Mostra o caminho do dispositivo na primeira linha da saída padrão e, com\n"
    "--link, o caminho do link na segunda.\n"
    "saída: 0 parada por sinal, 1 o pseudoterminal não pôde ser aberto, 2 argumentos inválidos,\n"
    "       4 a saída padrão não pôde ser gravada\n"
    "\n"
    "  --link CAMINHO           faz de CAMINHO um link simbólico para o dispositivo\n"
    "  --baud N                 responde no ritmo de uma linha a N baud (10 bits por byte)\n"
    "  --emulate-fault MODO     silent, garbage, no-brace, overlong, error-at=N, drop-at=N\n"
    "                           (repetível; error-at e drop-at contam as linhas de uma\n"
    "                           leitura a partir de 1, sendo 1 a resposta ao seu início)\n"
    "  --emulate-log ARQUIVO    acrescenta cada comando recebido, um por linha, ESC como <ESC>\n"
    "  --reductions N           reduções já na memória fiscal (0 a 9999, padrão 120)\n"
    "  --lines-per-record N     linhas que cada redução dá numa leitura (1 a 1000, padrão 1)\n"
    "  -h, --help               mostra esta ajuda e sai\n";

bool ParseInt(const std::string& text, long low, long high, int& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const long value = std::stol(text);
  if (value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

int BadArguments(const std::string& message) { return BadUse("emulate", message); }

}  // namespace

int RunEmulate(std::vector<std::string> args) {
  if (AsksHelp(args)) return ShowHelp(kEmulateUsage);
  emu::PtyOptions options;
  // --fault and --log are the older names, still taken.
  const QCommandLineOption linkOption(QStringLiteral("link"), QString(), QStringLiteral("PATH"));
  const QCommandLineOption baudOption(QStringLiteral("baud"), QString(), QStringLiteral("N"));
  const QCommandLineOption faultOption(QStringList{QStringLiteral("emulate-fault"), QStringLiteral("fault")}, QString(),
                                       QStringLiteral("MODE"));
  const QCommandLineOption logOption(QStringList{QStringLiteral("emulate-log"), QStringLiteral("log")}, QString(),
                                     QStringLiteral("FILE"));
  const QCommandLineOption reductionsOption(QStringLiteral("reductions"), QString(), QStringLiteral("N"));
  const QCommandLineOption linesOption(QStringLiteral("lines-per-record"), QString(), QStringLiteral("N"));
  QCommandLineParser parser;
  parser.addOptions({linkOption, baudOption, faultOption, logOption, reductionsOption, linesOption});
  QStringList arguments{QStringLiteral("ecfctl emulate")};
  for (const std::string& arg : args) arguments << QString::fromLocal8Bit(arg.data(), static_cast<int>(arg.size()));
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return BadArguments(UnknownOptionText(AsTyped(args, unknown.first().toStdString())));
    // The only other refusal: an option without its value, named in Qt's text.
    const QString text = parser.errorText();
    const qsizetype quote = text.indexOf(QLatin1Char('\''));
    const QString name = quote >= 0 ? text.mid(quote + 1).section(QLatin1Char('\''), 0, 0) : text;
    return BadArguments(name.toStdString() + " precisa de um valor");
  }
  if (!parser.positionalArguments().isEmpty())
    return BadArguments("argumento inesperado '" + parser.positionalArguments().first().toStdString() + "'");
  auto value = [&parser](const QCommandLineOption& option) { return parser.value(option).toLocal8Bit().toStdString(); };
  if (parser.isSet(linkOption)) {
    options.linkPath = value(linkOption);
    if (options.linkPath.empty()) return BadArguments("--link precisa de um caminho");
  }
  if (parser.isSet(logOption)) {
    options.logPath = value(logOption);
    if (options.logPath.empty()) return BadArguments("--emulate-log precisa de um arquivo");
  }
  if (parser.isSet(baudOption) && !ParseInt(value(baudOption), 1, 4000000, options.baud))
    return BadArguments("velocidade inválida '" + value(baudOption) + "'");
  for (const QString& fault : parser.values(faultOption))
    if (!emu::ParseFault(fault.toStdString(), options.faults))
      return BadArguments("falha desconhecida '" + fault.toStdString() + "'");
  if (parser.isSet(reductionsOption) &&
      !ParseInt(value(reductionsOption), 0, emu::kMaxReductions, options.printer.reductions))
    return BadArguments("--reductions aceita de 0 a " + std::to_string(emu::kMaxReductions));
  if (parser.isSet(linesOption) &&
      !ParseInt(value(linesOption), 1, emu::kMaxLinesPerRecord, options.printer.linesPerRecord))
    return BadArguments("--lines-per-record aceita de 1 a " + std::to_string(emu::kMaxLinesPerRecord));

  // Blocked before the front's thread starts, so that only sigwait sees
  // them; a shell's background job may have been started with them ignored.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  emu::PtyFront front;
  if (!front.Start(options)) return Fail("emulate", 1, front.Error());
  // Whoever started it reads the device's name here: a name it cannot read
  // is a printer no one can reach.
  std::string names = TerminalText(front.DevicePath()) + "\n";
  if (!options.linkPath.empty()) names += TerminalText(options.linkPath) + "\n";
  if (!WriteOut(names)) {
    front.Stop();
    return Fail("emulate", 4, StandardOutputFailure());
  }

  int received = 0;
  sigwait(&stopSignals, &received);
  front.Stop();
  return 0;
}

}  // namespace ecf
