/*
 * Builds journal entries for exchanges and captures, stamped now, and writes them through one
 * JournalWriter. Before each write the writer's path is set again from Path, so entries follow the
 * clock into the next day's file. Both Write overloads share told_, so a run of failures yields a
 * status bar message only for its first one.
 */
#include "bench/journal.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTime>
#include <cstdio>

#include "commands/clock.h"
#include "script/judge.h"

namespace bench {

// The date and time come from the program's clock, the milliseconds from the machine's, so the two
// parts can come from different sources.
ecf::script::JournalStamp JournalNow() { return {ecf::AppClock().Now(), QTime::currentTime().msec()}; }

Journal::Journal(QString file, QString folder) : file_(std::move(file)), folder_(std::move(folder)) {}

QString Journal::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/talonex/journal");
}

QString Journal::Path() const {
  // A given file takes every entry; the daily name is built only when none was given.
  if (!file_.isEmpty()) return file_;
  const ecf::DateTime today = ecf::AppClock().Now();
  char name[16];
  // Each field is zero-padded, so month 3 and day 9 become "03" and "09"; 16 bytes hold a
  // four-digit year's name and its terminator.
  std::snprintf(name, sizeof name, "%04d-%02d-%02d.ecf", today.year, today.month, today.day);
  return QDir(folder_).filePath(QString::fromLatin1(name));
}

namespace {

ecf::script::JournalLink LinkOf(const ecf::SerialLinkBinding& link, int port, ecf::HandshakeMode handshake) {
  ecf::script::JournalLink journalLink;
  journalLink.port = port;
  journalLink.xonXoff = handshake == ecf::HandshakeMode::XonXoff;
  journalLink.device = link.DeviceOf(port);
  return journalLink;
}

}  // namespace

ecf::script::JournalExchange ExchangeEntry(const ecf::SerialLinkBinding& link, int port, ecf::HandshakeMode handshake,
                                           const std::string& command, const std::string& reply, std::int64_t ms) {
  ecf::script::JournalExchange entry;
  entry.stamp = JournalNow();
  entry.link = LinkOf(link, port, handshake);
  entry.command = command;
  // The result comes from the link's last reply status and error, so this must be built before
  // another exchange on the link.
  entry.result = ecf::script::ResultOf(link.LastReplyStatus(), reply, link.LastError());
  entry.ms = ms;
  return entry;
}

ecf::script::JournalCapture CaptureEntry(const ecf::SerialLinkBinding& link, int port, ecf::HandshakeMode handshake,
                                         const ecf::capture::ReadingRequest& reading,
                                         const ecf::capture::CaptureOutcome& outcome, std::int64_t ms) {
  ecf::script::JournalCapture entry;
  entry.stamp = JournalNow();
  entry.link = LinkOf(link, port, handshake);
  entry.reading = reading;
  const QString file = QString::fromLocal8Bit(outcome.filePath.c_str());
  // A capture that wrote no file is journalled with a placeholder; otherwise the path is made
  // absolute with the platform's separators.
  entry.file = file.isEmpty() ? std::string("(nenhum arquivo)")
                              : QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toStdString();
  entry.lines = static_cast<long>(outcome.lines);
  entry.whole = outcome.ending == ecf::capture::Ending::Whole;
  // Only an incomplete capture gets an ending text: the rule's message, plus ": " and the detail
  // when there is one.
  if (!entry.whole) {
    entry.ending = outcome.Rule().message;
    if (!outcome.detail.empty()) entry.ending += ": " + outcome.detail;
  }
  entry.ms = ms;
  return entry;
}

QString Journal::Write(const ecf::script::JournalExchange& entry) {
  writer_.SetPath(Path().toLocal8Bit().toStdString());
  return Written(writer_.Write(entry));
}

QString Journal::Write(const ecf::script::JournalCapture& entry) {
  writer_.SetPath(Path().toLocal8Bit().toStdString());
  return Written(writer_.Write(entry));
}

QString Journal::Written(const std::string& error) {
  lastError_ = QString::fromLocal8Bit(error.c_str());
  if (error.empty()) {
    // For example, fail, fail, success, fail returns the message, "", "", then the message again.
    told_ = false;  // a later failure is worth telling again
    return {};
  }
  if (told_) return {};
  told_ = true;
  return QStringLiteral("Não foi possível gravar o diário: ") + lastError_;
}

}  // namespace bench
