// ecfctl emulate: the emulated printer on a pseudo-terminal until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "emulator/fronts.h"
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
    "saída: 0 parada por sinal, 1 o pseudoterminal não pôde ser aberto, 2 argumentos inválidos\n"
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
  emu::PtyOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    if (name == "--help" || name == "-h") {
      std::cout << kEmulateUsage;
      return 0;
    }
    const auto equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      value = args[i + 1];
      hasValue = true;
    }
    // --fault and --log are the older names, still taken.
    if (name == "--fault") name = "--emulate-fault";
    if (name == "--log") name = "--emulate-log";
    const bool known = name == "--link" || name == "--baud" || name == "--emulate-fault" ||
                       name == "--emulate-log" || name == "--reductions" || name == "--lines-per-record";
    if (!known) return BadArguments(UnknownOptionText(args[i].substr(0, args[i].find('='))));
    if (!hasValue) return BadArguments(name + " precisa de um valor");
    if (args[i].find('=') == std::string::npos) ++i;

    if (name == "--link") {
      if (value.empty()) return BadArguments("--link precisa de um caminho");
      options.linkPath = value;
    } else if (name == "--emulate-log") {
      if (value.empty()) return BadArguments("--emulate-log precisa de um arquivo");
      options.logPath = value;
    } else if (name == "--baud") {
      if (!ParseInt(value, 1, 4000000, options.baud)) return BadArguments("velocidade inválida '" + value + "'");
    } else if (name == "--emulate-fault") {
      if (!emu::ParseFault(value, options.faults)) return BadArguments("falha desconhecida '" + value + "'");
    } else if (name == "--reductions") {
      if (!ParseInt(value, 0, emu::kMaxReductions, options.printer.reductions))
        return BadArguments("--reductions aceita de 0 a " + std::to_string(emu::kMaxReductions));
    } else if (!ParseInt(value, 1, emu::kMaxLinesPerRecord, options.printer.linesPerRecord)) {
      return BadArguments("--lines-per-record aceita de 1 a " + std::to_string(emu::kMaxLinesPerRecord));
    }
  }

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
  if (!front.Start(options)) {
    std::cerr << "ecfctl emulate: " << front.Error() << "\n";
    return 1;
  }
  std::cout << front.DevicePath() << "\n";
  if (!options.linkPath.empty()) std::cout << options.linkPath << "\n";
  std::cout.flush();

  int received = 0;
  sigwait(&stopSignals, &received);
  front.Stop();
  return 0;
}

}  // namespace ecf
