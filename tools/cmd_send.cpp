#include <chrono>
#include <iostream>

#include "protocol/text_cp1252.h"
#include "tools/cli_journal.h"
#include "tools/compose_actions.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

const char kSendUsage[] =
    "usage: ecfctl send [OPTIONS] NN [ACTION...]\n"
    "composes command NN as 'ecfctl compose' does, sends it and prints the raw reply.\n"
    "exit: 0 success reply, 1 error reply, 2 bad arguments or port, 3 no reply within the time-out\n"
    "options:\n";

enum Exit { kSuccess = 0, kErrorReply = 1, kBadUse = 2, kNoAnswer = 3 };

int Fail(int code, const std::string& message) {
  std::cerr << "ecfctl send: " << message << "\n";
  return code;
}

}  // namespace

// ecfctl send: one command on the wire, the reply exactly as it came.
int RunSend(std::vector<std::string> args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::cout << kSendUsage << kLinkCliUsage << kJournalUsage << link::kLinkOptionsUsage;
      return kSuccess;
    }
  if (std::string error = TakeClockOptions(args, AppClock()); !error.empty()) return Fail(kBadUse, error);
  std::string journal;
  if (std::string error = TakeJournalOption(args, journal); !error.empty()) return Fail(kBadUse, error);
  CliLink link;
  if (std::string error = link.TakeOptions(args); !error.empty()) return Fail(kBadUse, error);
  if (args.empty()) return Fail(kBadUse, std::string("missing command number\n") + kSendUsage + kLinkCliUsage);

  if (ParseCommandNumber(args[0]) == 53) return Fail(kBadUse, "53 is the capture of a reading: use ecfctl capture");
  const std::vector<std::string> actions(args.begin() + 1, args.end());
  const ComposeOutcome composed = ComposeFromActions(args[0], actions, AppClock());
  // Nothing went out when the composition failed, so it is a bad argument
  // here, a date check included.
  if (composed.exitCode != 0) return Fail(kBadUse, composed.message);

  if (std::string error = link.Open(); !error.empty()) return Fail(kBadUse, error);
  const auto start = std::chrono::steady_clock::now();
  const SendResult sent = link.Exchange().Send(composed.command.text, composed.command.continuation);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // A journal that cannot be written is told, and changes nothing else.
  if (std::string error = JournalSend(journal, link, composed.command.text + composed.command.continuation, sent,
                                      ms.count());
      !error.empty())
    std::cerr << "ecfctl send: journal not written: " << error << "\n";
  if (!sent.sent) return Fail(kBadUse, sent.refusal);

  // Whatever arrived is printed, a reply cut short included.
  if (!sent.reply.empty()) {
    std::cout << sent.reply << "\n";
    std::cout.flush();
  }
  switch (link.Link().LastStatus()) {
    case serial::ReplyStatus::Complete:
      break;
    case serial::ReplyStatus::Silent:
    case serial::ReplyStatus::Unterminated:
      return Fail(kNoAnswer, link.Link().LastError());
    case serial::ReplyStatus::Failed:
      return Fail(kBadUse, link.Link().LastError());
  }
  const ParsedReply parsed = ParseReply(sent.reply);
  if (parsed.kind == ReplyClass::Error) return Fail(kErrorReply, "the printer answered an error:" + Utf8FromCp1252(parsed.text));
  if (sent.reply.front() != '.') return Fail(kErrorReply, "the reply is no reply frame (it does not begin with \".\")");
  return kSuccess;
}

}  // namespace ecf
