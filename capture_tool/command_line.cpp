/*
 * Reads the capture tool's command line into a CommandLine and builds its help and version texts.
 * ParseCommandLine lets the shared ProgramOptions parse the printer and time-out option groups
 * plus --drive-a. It then takes up to three positional arguments as port, start and end, and a
 * non-empty port marks a capture run from the command line. HelpText puts together the version,
 * the usage, the shared options' usage for the same groups and the exit codes, which come from the
 * shared capture endings, so the listed numbers follow those constants.
 */
#include "capture_tool/command_line.h"

#include <QCommandLineOption>

#include "capture_tool/capture_engine.h"
#include "capture_tool/version_record.h"
#include "platform/link_setup/program_options.h"
#include "protocol/digits.h"
#include "talonex_version.h"

namespace tavo {
namespace {

// The same groups go to the parser and to Usage, so the help lists the options that parsing
// accepts.
constexpr unsigned kGroups = ecf::link::kPrinterGroup | ecf::link::kTimeoutGroup;

bool WholeNumber(const std::string& text, int& value) {
  // With at most nine digits the value stays below 1000000000, so stoi cannot overflow an int; a
  // sign or a blank is refused.
  if (!ecf::IsDigits(text, 1, 9)) return false;
  value = std::stoi(text);
  return true;
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
  ecf::link::ProgramOptions options("tavo", kGroups);
  const QCommandLineOption driveA(QStringLiteral("drive-a"), QString(), QStringLiteral("DIR"));
  options.Add(driveA);
  const std::string error = options.Parse(args);
  out.help = options.Help();
  out.version = options.Version();
  // Help and version are answered before any parse error is returned, so "--help" together with an
  // unknown option still shows the help.
  if (out.help || out.version) return {};
  if (!error.empty()) return error;
  // An empty --drive-a value is refused instead of being taken as the current directory, which is
  // what leaving the option out means.
  if (options.IsSet(driveA)) {
    out.driveDir = options.Value(driveA);
    if (out.driveDir.empty()) return "--drive-a precisa de uma pasta";
  }
  out.timeoutSeconds = options.Shared().timeoutSeconds;
  out.link = options.Shared().link;
  std::vector<std::string> positional = options.Positional();
  // Only more than three arguments is an error; with fewer, the missing ones become empty texts
  // and are left to the range check to judge.
  if (positional.size() > 3)
    return "argumentos demais: tavo recebe PORTA INÍCIO FIM (recebidos " + std::to_string(positional.size()) + ")";
  positional.resize(3);  // missing arguments are empty texts
  out.portText = positional[0];
  out.startText = positional[1];
  out.endText = positional[2];
  // Only the port decides that the capture runs at once; start and end are not checked here.
  out.capture = !out.portText.empty();
  if (out.capture && !WholeNumber(out.portText, out.port))
    return "a porta deve ser um número inteiro (recebido '" + out.portText + "')";
  return {};
}

std::string VersionText() {
  // Two lines: the program's build version, then the file version and description from the version
  // record.
  return std::string("tavo ") + TALONEX_VERSION + "\n" + "TAVO " + kFileVersion + " - " + kFileDescription + "\n";
}

std::string HelpText() {
  std::string text;
  text += VersionText();
  text += "\n";
  text += kUsageComment;
  text += "\n\n";
  text +=
      "Uso: tavo [OPÇÕES] [PORTA INÍCIO FIM]\n"
      "\n"
      "Sem PORTA a janela espera pelo usuário. Com PORTA a leitura roda na hora e o\n"
      "programa termina sozinho; as mensagens vão então para a saída de erro e, sem\n"
      "tela, o programa roda na plataforma offscreen. Ctrl-C, SIGTERM ou SIGHUP no meio\n"
      "da leitura a interrompem e gravam as linhas que chegaram.\n"
      "  PORTA   número da porta (Com1 a Com5 são 1 a 5)\n"
      "  INÍCIO  primeira redução (completada a quatro dígitos), ou uma data DDMMAA: um\n"
      "          INÍCIO de exatamente seis caracteres faz uma leitura por datas\n"
      "  FIM     última redução ou data, na mesma forma\n"
      "A leitura vai para LEITURA.MFR (por reduções) ou LEITURA.MFD (por datas) na\n"
      "unidade A:, substituindo uma anterior.\n"
      "\n"
      "Opções:\n"
      "  --drive-a PASTA       a pasta que faz as vezes da unidade A: (padrão: a pasta atual)\n";
  text += ecf::link::ProgramOptions::Usage(kGroups);
  text +=
      "\n"
      "Saída:\n";
  using namespace ecf::capture;
  // Each code is printed from the shared endings' constants, so the text shows whichever numbers
  // those hold.
  text += "  " + std::to_string(kExitWhole) + "  o arquivo foi gravado com a leitura inteira\n";
  text += "  " + std::to_string(kExitPort) + "  a porta não pôde ser aberta, ou a linha caiu no meio da leitura\n";
  text += "  " + std::to_string(kExitUsage) + "  a linha de comando ou a faixa foi recusada; nada foi enviado\n";
  text += "  " + std::to_string(kExitPrinter) +
          "  a impressora respondeu com erro, resposta cortada após 255 caracteres, sem\n"
          "     quadro ou sem fim, ou nenhuma resposta ao início; a leitura foi interrompida\n"
          "     (sem arquivo quando não tinha começado)\n";
  text += "  " + std::to_string(kExitFile) + "  o arquivo não pôde ser gravado na unidade A: (o anterior é mantido)\n";
  text += "  " + std::to_string(kExitStopped) +
          "  interrompida no meio da leitura (Esc, Ctrl-C, SIGTERM, SIGHUP, impressora\n"
          "     que parou de responder); as linhas recebidas foram gravadas\n";
  text += "  " + std::to_string(kExitClosed) + "  a janela foi fechada antes de uma leitura\n";
  // kExitNoDisplay is the tool's own code, declared beside the engine instead of among the shared
  // endings.
  text += "  " + std::to_string(kExitNoDisplay) + "  não há tela para a janela\n";
  text += "Todo fim que não seja 0 é dito na saída de erro com o número de linhas do arquivo.\n";
  return text;
}

}  // namespace tavo
