#include "tools/cli_journal.h"

#include <chrono>

#include "commands/clock.h"
#include "script/journal_entry.h"

namespace ecf {

const char kJournalUsage[] = "  --journal ARQUIVO     acrescenta a troca ao diário ARQUIVO (no formato dos roteiros)\n";

namespace {

script::JournalStamp Now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
  return {AppClock().Now(), ms};
}

script::JournalLink LinkOf(CliLink& link) {
  return {link.Com(), link.Link().Ports().DeviceOf(link.Com()),
          link.Exchange().Handshake() == HandshakeMode::XonXoff};
}

}  // namespace

std::string TakeJournalOption(std::vector<std::string>& args, std::string& path) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--journal" && args[i].rfind("--journal=", 0) != 0) continue;
    const bool joined = args[i] != "--journal";
    path = joined ? args[i].substr(10) : i + 1 < args.size() ? args[i + 1] : std::string();
    if (path.empty()) return "--journal precisa de um nome de arquivo";
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + (joined ? 1 : 2));
    return {};
  }
  return {};
}

std::string JournalSend(const std::string& path, CliLink& link, const std::string& command, const SendResult& sent,
                        long long ms) {
  if (path.empty() || !sent.sent) return {};
  script::JournalExchange entry;
  entry.stamp = Now();
  entry.link = LinkOf(link);
  entry.command = command;
  entry.result.reply = sent.reply;
  entry.ms = ms;
  using Outcome = script::ExchangeResult::Outcome;
  switch (link.Link().LastStatus()) {
    case serial::ReplyStatus::Complete: entry.result.outcome = Outcome::Reply; break;
    case serial::ReplyStatus::Silent: entry.result.outcome = Outcome::Silent; break;
    case serial::ReplyStatus::Unterminated: entry.result.outcome = Outcome::Unterminated; break;
    case serial::ReplyStatus::Failed:
      entry.result.outcome = Outcome::LinkError;
      entry.result.error = link.Link().LastError();
      break;
  }
  script::JournalWriter writer("ecfctl send");
  writer.SetPath(path);
  return writer.Write(entry);
}

std::string JournalCapture(const std::string& path, CliLink& link, int readingType, const std::string& start,
                           const std::string& end, const std::string& file, long lines, bool whole,
                           const std::string& ending, long long ms) {
  if (path.empty()) return {};
  script::JournalCapture entry;
  entry.stamp = Now();
  entry.link = LinkOf(link);
  entry.readingType = readingType;
  entry.start = start;
  entry.end = end;
  entry.file = file.empty() ? "(saída padrão)" : file;
  entry.lines = lines;
  entry.whole = whole;
  entry.ending = ending;
  entry.ms = ms;
  script::JournalWriter writer("ecfctl capture");
  writer.SetPath(path);
  return writer.Write(entry);
}

std::string JournalCapture(const std::string& path, CliLink& link, int readingType, const std::string& start,
                           const std::string& end, const capture::CaptureOutcome& outcome, long long ms) {
  const bool whole = outcome.ending == capture::Ending::Whole;
  std::string ending = outcome.Rule().message;
  if (!outcome.detail.empty()) ending += ": " + outcome.detail;
  return JournalCapture(path, link, readingType, start, end, outcome.filePath, static_cast<long>(outcome.lines), whole,
                        whole ? std::string() : ending, ms);
}

}  // namespace ecf
