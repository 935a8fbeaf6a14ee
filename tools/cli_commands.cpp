/*
 * Builds ecfctl's command table once and derives from it every text that lists or explains the
 * commands. FindCliCommand and CliCommandNamed look rows up by name. CommandHelp joins a row's
 * synopsis, description, wrapped exit statuses, own option lines and the usage of its shared
 * option groups. CommandOptions reads the long option names back out of those same option lines,
 * and MainUsage lines up every row's call and summary in one column. All of them read the same
 * rows, so a row's option text and group bits decide what the help, `ecfctl list` and completion
 * show.
 */
#include "tools/cli_commands.h"

#include <algorithm>

#include "emulator/printer.h"
#include "platform/link_setup/program_options.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {

// The table is a function-local static built on the first call and kept for the program's life.
// The pointers and references that FindCliCommand and CliCommandNamed hand out therefore stay
// valid. The emulate row's description is concatenated with emu::FaultModeNames() at that first
// call.
const std::vector<CliCommand>& CliCommands() {
  using namespace link;
  // Each row gives, in order: name, synopsis, one-line summary, description lines ending in a
  // newline, own option lines ("" for none), the shared option groups as a bitmask combined with |
  // and & ~, the exit statuses with 0 first, and the run function. Rows mostly reuse the
  // SharedExit numbers 2, 4 and 5 for a refused command line, a failed output and a stop.
  static const std::vector<CliCommand> commands = {
      {"compose",
       "NN [AÇÃO...]",
       "mostra o comando NN como seria enviado",
       "mostra o comando NN inteiro como seria enviado (bytes cp1252 e uma quebra de linha),\n"
       "sem abrir a porta.\n"
       "ações: NOME=VALOR digita num campo ou marca um botão de opção/caixa (1 ou 0),\n"
       "       @NOME sai do campo (roda sua normalização), +NOME pressiona um botão.\n"
       "Numa pipe ou num arquivo os bytes vão como são; num terminal, em UTF-8, o ESC como \\e.\n",
       "",
       kClockGroup,
       {{0, "comando composto"},
        {1, "o campo recusou o valor"},
        {2, "argumentos inválidos"},
        {4, "a saída padrão não pôde ser gravada"}},
       RunCompose},
      {"send",
       "[OPÇÕES] NN [AÇÃO...]",
       "compõe, envia à impressora e mostra a resposta crua",
       "compõe o comando NN como 'ecfctl compose', envia-o e mostra a resposta crua\n"
       "(numa pipe ou num arquivo os bytes como vieram; num terminal, em UTF-8).\n",
       "",
       kOnePortCommandGroups,
       {{0, "resposta de sucesso"},
        {1, "resposta de erro ou que não é uma resposta inteira (cortada após 255 caracteres, sem quadro)"},
        {2, "argumentos inválidos ou porta"},
        {3, "sem resposta dentro do tempo limite"},
        {4, "a saída padrão não pôde ser gravada"}},
       RunSend},
      {"capture",
       "[OPÇÕES] 13 | 15 INÍCIO FIM | 16 INÍCIO FIM [--out ARQUIVO]",
       "captura uma leitura linha a linha",
       "captura uma leitura linha a linha: 13 a Leitura X, 15 a memória fiscal por\n"
       "reduções (INÍCIO e FIM de até quatro dígitos), 16 por datas (DDMMAA ou DD/MM/AAAA).\n"
       "Cada linha é a resposta interpretada, terminada em CR LF, gravada em ARQUIVO assim\n"
       "que chega (a saída padrão sem --out; só um arquivo comum ou novo: um link simbólico,\n"
       "uma pipe ou um dispositivo ali são recusados). Uma resposta de erro, uma resposta\n"
       "cortada após 255 caracteres, sem quadro ou sem fim, uma impressora calada, um erro\n"
       "de arquivo, a saída padrão fechada, Ctrl-C, SIGTERM ou SIGHUP a encerram: a leitura\n"
       "é interrompida e as linhas recebidas ficam. Todo fim é dito na saída de erro com o\n"
       "número de linhas gravadas.\n",
       "  --out ARQUIVO         grava as linhas em ARQUIVO\n",
       kOnePortCommandGroups & ~kClockGroup,  // a capture composes nothing
       {{0, "leitura inteira"},
        {1, "porta que não abriu ou linha que caiu"},
        {2, "linha de comando ou faixa recusada"},
        {3, "erro da impressora (resposta de erro, cortada, sem quadro ou sem fim, nenhuma resposta ao início)"},
        {4, "erro de arquivo"},
        {5,
         "interrompida no meio (sinal, saída padrão fechada, impressora que parou de responder, mais de "
         "200000 linhas)"}},
       RunCapture},
      {"run",
       "ROTEIRO... [OPÇÕES]",
       "executa roteiros de teste (passos e respostas esperadas)",
       "executa roteiros de teste: um passo por linha, comentários com '#'.\n"
       "  NN [AÇÃO...]            compõe o comando NN como 'ecfctl compose' e o envia\n"
       "  raw TEXTO               envia TEXTO como está (\\e ESC, \\xNN qualquer byte, \\\\ barra)\n"
       "  expect +0000 | -0006 | + | - | reply REGEX | silent\n"
       "                          o que o passo anterior deve receber (sem: qualquer resposta sem erro)\n"
       "  capture 13 | 15 INÍCIO FIM | 16 INÍCIO FIM [lines N | lines >= N] [to ARQUIVO]\n"
       "  port N | handshake dsr|xon | --today DD/MM/AAAA --now HH:MM:SS\n"
       "cada passo mostra uma linha; a execução termina com 'N passed, N failed'.\n",
       "  --junit ARQUIVO       grava um relatório JUnit XML, um caso de teste por passo\n"
       "  --keep-going          segue o roteiro depois de um passo que falhou\n",
       kPrinterGroup | kTimeoutGroup | kClockGroup,
       {{0, "nada falhou"},
        {1, "um passo falhou"},
        {2, "erro no roteiro ou argumentos inválidos"},
        {3, "a porta não pôde ser usada"},
        {5, "interrompido por Ctrl-C, SIGTERM ou SIGHUP ou pela saída padrão fechada"}},
       RunRun},
      {"monitor",
       "--app-link CAMINHO [OPÇÕES] [--record ARQUIVO] [--json] [--strict]",
       "mostra e grava o que um programa de ponto de venda e a impressora trocam",
       "fica entre um programa de ponto de venda e a impressora: cria um pseudoterminal para o\n"
       "programa (CAMINHO vira um link para ele; o programa o abre como sua porta serial) e\n"
       "repassa cada byte, sem mudar nem reter, à porta da impressora e de volta. Mostra cada\n"
       "troca decodificada: hora, número e nome do comando, campos com os nomes dos controles\n"
       "do painel, resposta e milissegundos (--json: um objeto JSON por troca). Avisa com\n"
       "'AVISO:' onde o protocolo é quebrado: bytes fora de quadro, comando sem \"}\", comando\n"
       "fora do formato, comando antes da resposta ao anterior, comando durante uma leitura,\n"
       "resposta que não veio. --record grava a sessão como roteiro de 'ecfctl run'. Ctrl-C,\n"
       "SIGTERM ou SIGHUP terminam (a troca em curso antes) com um resumo.\n",
       "  --app-link CAMINHO    o link para o pseudoterminal que a aplicação abre (obrigatório)\n"
       "  --record ARQUIVO      grava a sessão como roteiro (passos raw com expect, capture)\n"
       "  --json                um objeto JSON por troca ou aviso, em vez das linhas\n"
       "  --strict              sai com 1 se houve algum aviso\n",
       link::kPrinterGroup | link::kOnePortGroup | link::kTimeoutGroup,
       {{0, "encerrado por Ctrl-C, SIGTERM ou SIGHUP"},
        {1, "a porta da impressora caiu, ou houve aviso com --strict"},
        {2, "argumentos inválidos"},
        {3, "a porta da impressora ou o pseudoterminal da aplicação não pôde ser aberto"},
        {4, "a saída padrão ou a gravação da sessão falhou"}},
       RunMonitor},
      {"emulate",
       "[--link CAMINHO] [--baud N] [--emulate-fault MODO] [--emulate-log ARQUIVO]",
       "a impressora emulada num pseudoterminal",
       "Roda a impressora emulada num pseudoterminal até SIGINT ou SIGTERM.\n"
       "Mostra o caminho do dispositivo na primeira linha da saída padrão e, com\n"
       "--link, o caminho do link na segunda.\n",
       "  --link CAMINHO        faz de CAMINHO um link simbólico para o dispositivo\n"
       "  --baud N              responde no ritmo de uma linha a N baud (10 bits por byte)\n"
       "  --emulate-fault MODO  uma falha (repetível; error-at e drop-at contam as linhas\n"
       "                        de uma leitura a partir de 1, sendo 1 a resposta ao início):\n"
       "                        " +
           emu::FaultModeNames() +
           "\n"
           "  --emulate-log ARQUIVO acrescenta cada comando recebido, um por linha, ESC como <ESC>\n"
           "  --reductions N        reduções já na memória fiscal (0 a 9999, padrão 120)\n"
           "  --lines-per-record N  linhas que cada redução dá numa leitura (1 a 1000, padrão 1)\n",
       0,
       {{0, "parada por sinal"},
        {1, "o pseudoterminal não pôde ser aberto"},
        {2, "argumentos inválidos"},
        {4, "a saída padrão não pôde ser gravada"}},
       RunEmulate},
      {"ports",
       "[--map N=DISPOSITIVO] [--unmap N]",
       "lista os dispositivos seriais; grava o dispositivo de uma porta",
       "lista os dispositivos seriais da máquina (dispositivo, nome estável em\n"
       "/dev/serial/by-id, descrição e fabricante, e se este usuário pode abri-lo)\n"
       "e o que está atrás de Com1 a Com5. --map grava o dispositivo da porta N\n"
       "para as próximas execuções de provex, tavo e ecfctl; --unmap a devolve ao\n"
       "dispositivo do sistema. O arquivo é $XDG_CONFIG_HOME/talonex/ports.ini\n"
       "(~/.config/talonex/ports.ini); tudo o que a linha de comando pede é\n"
       "conferido antes, e o arquivo é gravado de uma vez ou não é gravado. Um\n"
       "caminho relativo é gravado absoluto. DISPOSITIVO pode ser uma porta em\n"
       "outra máquina, rfc2217://MÁQUINA:PORTA ou tcp://MÁQUINA:PORTA, e a lista\n"
       "diz se ela aceita uma conexão TCP agora.\n",
       "  --map N=DISPOSITIVO   grava DISPOSITIVO para a porta N (repetível)\n"
       "  --unmap N             devolve a porta N ao dispositivo do sistema (repetível)\n",
       0,
       {{0, "tudo certo"},
        {2, "argumentos inválidos, ou arquivo de portas que não pôde ser lido ou gravado"},
        {4, "a saída padrão não pôde ser gravada"}},
       RunPorts},
      {"list",
       "commands | controls NN | options COMANDO",
       "lista os comandos, os controles do painel de NN ou as opções de um comando",
       "escreve uma palavra por linha, para o completamento do shell e para scripts:\n"
       "  commands          os comandos de ecfctl\n"
       "  controls NN       os controles do painel do comando NN (os NOMEs das ações)\n"
       "  options COMANDO   as opções do comando\n",
       "",
       0,
       {{0, "lista escrita"}, {2, "argumentos inválidos"}, {4, "a saída padrão não pôde ser gravada"}},
       RunList},
      {"help",
       "[COMANDO]",
       "mostra a ajuda de ecfctl ou de um comando",
       "mostra a ajuda de ecfctl, ou a de COMANDO (como 'ecfctl COMANDO --help').\n",
       "",
       0,
       {{0, "ajuda escrita"}, {2, "comando desconhecido"}, {4, "a saída padrão não pôde ser gravada"}},
       RunHelp},
  };
  // The table's order is the order MainUsage lists the commands in.
  return commands;
}

// Linear search comparing the string_view with each row's C string by content. The first row with
// that name wins, and an unknown name gives nullptr.
const CliCommand* FindCliCommand(std::string_view name) {
  for (const CliCommand& command : CliCommands())
    if (name == command.name) return &command;
  return nullptr;
}

// The name must be a row of the table: the pointer from FindCliCommand is dereferenced without a
// null check.
const CliCommand& CliCommandNamed(std::string_view name) { return *FindCliCommand(name); }

// The help is "uso: ecfctl NAME SYNOPSIS", then the description, then ExitLines' wrapped statuses,
// then "opções:", then the row's own option lines followed by the shared groups' usage. For
// compose, ownOptions is "", so its options come only from Usage(kClockGroup).
std::string CommandHelp(const CliCommand& command) {
  return std::string("uso: ecfctl ") + command.name + " " + command.synopsis + "\n" + command.description +
         ExitLines(command) + "opções:\n" + command.ownOptions + link::ProgramOptions::Usage(command.groups);
}

// Builds the same option text CommandHelp prints and scans it line by line. The list follows the
// help's order and can only name options the help shows.
std::vector<std::string> CommandOptions(const CliCommand& command) {
  std::vector<std::string> options;
  const std::string lines = command.ownOptions + link::ProgramOptions::Usage(command.groups);
  // Each option line starts "  -x, --name" or "  --name".
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(at, end - at);
    at = end + 1;
    // Only lines that begin with two spaces and a dash are option lines. Continuation lines that
    // begin with spaces alone, such as emulate's line of fault mode names, are skipped.
    if (line.compare(0, 3, "  -") != 0) continue;
    // The short form is passed over by finding the first "--". For "  -x, --name VALUE", dashes
    // points at "--name", and the scan below stops at the following space.
    const std::size_t dashes = line.find("--");
    if (dashes == std::string::npos) continue;
    std::size_t stop = dashes;
    while (stop < line.size() && line[stop] != ' ' && line[stop] != ',') ++stop;
    const std::string option = line.substr(dashes, stop - dashes);
    // An option printed twice, for instance in both ownOptions and a group's usage, is kept once,
    // at its first position.
    if (std::find(options.begin(), options.end(), option) == options.end()) options.push_back(option);
  }
  return options;
}

// The fixed text after the command list repeats the action and clock syntax that compose, send and
// run share, plus the -h and -V options of ecfctl itself.
std::string MainUsage() {
  std::string text =
      "uso: ecfctl COMANDO [ARGUMENTOS...]\n"
      "\n"
      "comandos:\n";
  // Summaries in one column; a call too long for it has its own line.
  constexpr std::size_t kColumn = 29;
  // The rows come in table order, each on one line of the form call, padding, summary.
  for (const CliCommand& command : CliCommands()) {
    const std::string call = std::string("  ") + command.name + " " + command.synopsis;
    std::size_t width = 0;  // characters, not bytes
    // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx). "  compose NN [AÇÃO...]"
    // is 24 bytes but a width of 22, because Ç and Ã take two bytes each.
    for (char c : call) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // When the call fills the column (width + 1 > 29, i.e. width of 29 or more), the summary
    // starts a new line indented 29 spaces; otherwise the call is padded to column 29. "  send
    // [OPÇÕES] NN [AÇÃO...]" has a width of 28, gets one space, and its summary starts at column
    // 29. A call of width 28 is the longest that shares its line.
    text += call + (width + 1 > kColumn ? "\n" + std::string(kColumn, ' ') : std::string(kColumn - width, ' '));
    text += std::string(command.summary) + "\n";
  }
  text +=
      "\n"
      "ações:   NOME=VALOR digita num campo ou marca um botão de opção/caixa (1 ou 0),\n"
      "         @NOME sai do campo (roda sua normalização), +NOME pressiona um botão.\n"
      "relógio: --today DD/MM/AAAA e --now HH:MM:SS fixam a data e a hora das sugestões.\n"
      "  -h, --help                mostra esta ajuda e sai\n"
      "  -V, --version             mostra a versão e sai\n"
      "Use 'ecfctl COMANDO --help' (ou 'ecfctl help COMANDO') para as opções de um comando.\n";
  return text;
}

// Produces "saída: 0 meaning, 1 meaning, ..." as words wrapped at 80, with each wrapped line
// indented six spaces.
std::string ExitLines(const CliCommand& command) {
  // Words wrapped at 80 columns, later lines under the first meaning.
  std::string text = "saída:";
  // `column` counts bytes, and "saída:" is 7 bytes because í takes two. Each accented word
  // therefore counts one byte more per accent toward the 80 limit.
  std::size_t column = text.size();
  // Starts a new line before a word when a space plus that word would pass column 80. A word
  // longer than a whole line is still put on its own, unbroken.
  auto put = [&](const std::string& word) {
    if (column + 1 + word.size() > 80) {
      text += "\n      ";
      column = 6;
    }
    text += " " + word;
    column += 1 + word.size();
  };
  const std::vector<ExitMeaning>& all = command.exits;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Each status is prefixed to its meaning, and every entry but the last gets a trailing comma,
    // giving "0 comando composto," and then "1 o campo recusou o valor,".
    std::string meaning = std::to_string(all[i].status) + " " + all[i].meaning + (i + 1 < all.size() ? "," : "");
    std::size_t from = 0;
    for (std::size_t blank; (blank = meaning.find(' ', from)) != std::string::npos; from = blank + 1)
      put(meaning.substr(from, blank - from));
    put(meaning.substr(from));
  }
  // The closing newline lets CommandHelp's "opções:" start its own line.
  return text + "\n";
}

}  // namespace ecf
