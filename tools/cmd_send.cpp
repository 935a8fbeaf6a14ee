#include <chrono>

#include "protocol/text_cp1252.h"
#include "commands/catalogue.h"
#include "tools/cli_journal.h"
#include "tools/cli_usage.h"
#include "commands/compose_actions.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

enum Exit { kErrorReply = 1, kNoAnswer = 3 };

int Fail(int code, const std::string& message) { return ecf::Fail("send", code, message); }

}  // namespace

// ecfctl send: one command on the wire, the reply exactly as it came.
int RunSend(std::vector<std::string> args) {
  const CliCommand& command = CliCommandNamed("send");
  link::ProgramOptions options("ecfctl send", command.groups);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  FixClock(AppClock(), options.Shared().today, options.Shared().now);
  const std::vector<std::string> positional = options.Positional();
  if (positional.empty()) return BadUse("send", "falta o número do comando");

  if (HasTrait(ParseCommandNumber(positional[0]), kCapturedReading))
    return Fail(kExitBadUse, "53 é a captura de uma leitura: use ecfctl capture");
  const std::vector<std::string> actions(positional.begin() + 1, positional.end());
  const ComposeOutcome composed = ComposeFromActions(positional[0], actions, AppClock());
  // Nothing went out when the composition failed, so it is a bad argument
  // here, a date check included.
  if (composed.exitCode != 0) return Fail(kExitBadUse, composed.message);
  for (const std::string& warning : composed.warnings) ErrorLine("send", "aviso: " + warning);

  CliLink link(options.Shared());
  if (std::string error = link.Open(); !error.empty()) return Fail(kExitBadUse, error);
  const auto start = std::chrono::steady_clock::now();
  const SendResult sent = link.Exchange().Send(composed.command.text, composed.command.continuation);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // A journal that cannot be written is told, and changes nothing else.
  if (std::string error = JournalSend(link, composed.command.text + composed.command.continuation, sent, ms.count());
      !error.empty())
    ErrorLine("send", "diário não gravado: " + error);
  if (!sent.sent) return Fail(kExitBadUse, sent.refusal);

  // Whatever arrived is printed, a reply cut short included.
  if (!sent.reply.empty()) WritePrinterText(sent.reply);
  switch (link.Link().LastReplyStatus()) {
    case LinkReplyStatus::Complete:
    case LinkReplyStatus::Unknown: break;
    case LinkReplyStatus::Overlong:
      // What is kept is its first 255 characters: no whole reply.
      return Fail(kErrorReply, "a resposta passou de 255 caracteres e foi cortada; não é uma resposta inteira");
    case LinkReplyStatus::Silent:
    case LinkReplyStatus::Unterminated: return Fail(kNoAnswer, link.Link().LastError());
    case LinkReplyStatus::Gone:
    case LinkReplyStatus::Failed: return Fail(kExitBadUse, link.Link().LastError());
  }
  const ParsedReply parsed = ParseReply(sent.reply);
  if (parsed.kind == ReplyClass::Error)
    return Fail(kErrorReply, "a impressora respondeu com erro:" + Utf8FromCp1252(parsed.text));
  if (sent.reply.front() != '.')
    return Fail(kErrorReply, "a resposta não é um quadro de resposta (não começa com \".\")");
  return kExitSuccess;
}

}  // namespace ecf
