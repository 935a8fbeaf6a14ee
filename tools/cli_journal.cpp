/*
 * Turns a finished `ecfctl send` exchange or `ecfctl capture` reading into a script journal entry
 * and appends it through script::JournalWriter to the link's journal path. Both entries carry a
 * timestamp and a description of the link: its COM number, the device mapped to it and whether
 * XON/XOFF handshake is on. Each function returns the writer's result, or "" when nothing is
 * written.
 */
#include "tools/cli_journal.h"

#include <chrono>

#include "commands/clock.h"
#include "script/journal_entry.h"
#include "script/judge.h"

namespace ecf {

namespace {

// The time comes from AppClock(). Only the millisecond field comes from the system clock:
// milliseconds since the epoch modulo 1000, so 1234567 ms gives 567.
script::JournalStamp Now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
  return {AppClock().Now(), ms};
}

script::JournalLink LinkOf(CliLink& link) {
  return {link.Com(), link.Link().Ports().DeviceOf(link.Com()), link.Exchange().Handshake() == HandshakeMode::XonXoff};
}

}  // namespace

std::string JournalSend(CliLink& link, const std::string& command, const SendResult& sent, long long ms) {
  const std::string& path = link.JournalPath();
  // Nothing is journaled without a journal path, or when the command never went out.
  if (path.empty() || !sent.sent) return {};
  script::JournalExchange entry;
  entry.stamp = Now();
  entry.link = LinkOf(link);
  entry.command = command;
  entry.result = script::ResultOf(link.Link().LastReplyStatus(), sent.reply, link.Link().LastError());
  entry.ms = ms;
  script::JournalWriter writer("ecfctl send");
  writer.SetPath(path);
  return writer.Write(entry);
}

std::string JournalCapture(CliLink& link, const capture::ReadingRequest& reading,
                           const capture::CaptureOutcome& outcome, long long ms) {
  const std::string& path = link.JournalPath();
  if (path.empty()) return {};
  script::JournalCapture entry;
  entry.stamp = Now();
  entry.link = LinkOf(link);
  entry.reading = reading;
  // A capture written to standard output is journaled as "(saída padrão)".
  entry.file = outcome.filePath.empty() ? "(saída padrão)" : outcome.filePath;
  entry.lines = static_cast<long>(outcome.lines);
  entry.whole = outcome.ending == capture::Ending::Whole;
  // Only an unfinished reading records an ending: the rule's message, plus ": detail" when there
  // is a detail.
  if (!entry.whole) {
    entry.ending = outcome.Rule().message;
    if (!outcome.detail.empty()) entry.ending += ": " + outcome.detail;
  }
  entry.ms = ms;
  script::JournalWriter writer("ecfctl capture");
  writer.SetPath(path);
  return writer.Write(entry);
}

}  // namespace ecf
