#include <chrono>

#include "protocol/text_cp1252.h"
#include "tools/cli_journal.h"
#include "tools/cli_usage.h"
#include "tools/compose_actions.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

const char kSendUsage[] =
    "uso: ecfctl send [OPÇÕES] NN [AÇÃO...]\n"
    "compõe o comando NN como 'ecfctl compose', envia-o e mostra a resposta crua\n"
    "(numa pipe ou num arquivo os bytes como vieram; num terminal, em UTF-8).\n"
    "saída: 0 resposta de sucesso, 1 resposta de erro ou que não é uma resposta inteira\n"
    "       (cortada após 255 caracteres, sem quadro), 2 argumentos inválidos ou porta,\n"
    "       3 sem resposta dentro do tempo limite, 4 a saída padrão não pôde ser gravada\n"
    "opções:\n"
    "  -h, --help            mostra esta ajuda e sai\n";

enum Exit { kSuccess = 0, kErrorReply = 1, kBadUse = 2, kNoAnswer = 3 };

int Fail(int code, const std::string& message) { return ecf::Fail("send", code, message); }

}  // namespace

// ecfctl send: one command on the wire, the reply exactly as it came.
int RunSend(std::vector<std::string> args) {
  if (AsksHelp(args))
    return ShowHelp(std::string(kSendUsage) + kLinkCliUsage + kJournalUsage + link::kLinkOptionsUsage);
  if (std::string error = TakeClockOptions(args, AppClock()); !error.empty()) return BadUse("send", error);
  std::string journal;
  if (std::string error = TakeJournalOption(args, journal); !error.empty()) return BadUse("send", error);
  CliLink link;
  if (std::string error = link.TakeOptions(args); !error.empty()) return BadUse("send", error);
  if (const std::string option = LeftOverOption(args); !option.empty())
    return BadUse("send", UnknownOptionText(option));
  if (args.empty()) return BadUse("send", "falta o número do comando");

  if (ParseCommandNumber(args[0]) == 53) return Fail(kBadUse, "53 é a captura de uma leitura: use ecfctl capture");
  const std::vector<std::string> actions(args.begin() + 1, args.end());
  const ComposeOutcome composed = ComposeFromActions(args[0], actions, AppClock());
  // Nothing went out when the composition failed, so it is a bad argument
  // here, a date check included.
  if (composed.exitCode != 0) return Fail(kBadUse, composed.message);
  for (const std::string& warning : composed.warnings) ErrorLine("send", "aviso: " + warning);

  if (std::string error = link.Open(); !error.empty()) return Fail(kBadUse, error);
  const auto start = std::chrono::steady_clock::now();
  const SendResult sent = link.Exchange().Send(composed.command.text, composed.command.continuation);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // A journal that cannot be written is told, and changes nothing else.
  if (std::string error = JournalSend(journal, link, composed.command.text + composed.command.continuation, sent,
                                      ms.count());
      !error.empty())
    ErrorLine("send", "diário não gravado: " + error);
  if (!sent.sent) return Fail(kBadUse, sent.refusal);

  // Whatever arrived is printed, a reply cut short included.
  if (!sent.reply.empty()) WritePrinterText(sent.reply);
  switch (link.Link().LastReplyStatus()) {
    case LinkReplyStatus::Complete:
    case LinkReplyStatus::Unknown:
      break;
    case LinkReplyStatus::Overlong:
      // What is kept is its first 255 characters: no whole reply.
      return Fail(kErrorReply, "a resposta passou de 255 caracteres e foi cortada; não é uma resposta inteira");
    case LinkReplyStatus::Silent:
    case LinkReplyStatus::Unterminated:
      return Fail(kNoAnswer, link.Link().LastError());
    case LinkReplyStatus::Gone:
    case LinkReplyStatus::Failed:
      return Fail(kBadUse, link.Link().LastError());
  }
  const ParsedReply parsed = ParseReply(sent.reply);
  if (parsed.kind == ReplyClass::Error)
    return Fail(kErrorReply, "a impressora respondeu com erro:" + Utf8FromCp1252(parsed.text));
  if (sent.reply.front() != '.')
    return Fail(kErrorReply, "a resposta não é um quadro de resposta (não começa com \".\")");
  return kSuccess;
}

}  // namespace ecf
