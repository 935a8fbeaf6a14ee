#include "bench/journal.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTime>
#include <cstdio>

#include "commands/clock.h"
#include "platform/serkalvo/serkalvo_link.h"

namespace bench {

using ecf::script::ExchangeResult;

ecf::script::JournalStamp JournalNow() { return {ecf::AppClock().Now(), QTime::currentTime().msec()}; }

Journal::Journal(QString file, QString folder) : file_(std::move(file)), folder_(std::move(folder)) {}

QString Journal::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/talonex/journal");
}

QString Journal::Path() const {
  if (!file_.isEmpty()) return file_;
  const ecf::DateTime today = ecf::AppClock().Now();
  char name[16];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d.ecf", today.year, today.month, today.day);
  return QDir(folder_).filePath(QString::fromLatin1(name));
}

ecf::script::JournalLink Journal::LinkOf(const ecf::SerialLinkBinding& link, int port,
                                         ecf::HandshakeMode handshake) const {
  ecf::script::JournalLink journalLink;
  journalLink.port = port;
  journalLink.xonXoff = handshake == ecf::HandshakeMode::XonXoff;
  if (const auto* serial = dynamic_cast<const ecf::serkalvo::SerkalvoLink*>(&link))
    journalLink.device = serial->Ports().DeviceOf(port);
  return journalLink;
}

QString Journal::Exchange(const ecf::SerialLinkBinding& link, int port, ecf::HandshakeMode handshake,
                          const std::string& command, const std::string& reply, std::int64_t ms) {
  ecf::script::JournalExchange entry;
  entry.stamp = JournalNow();
  entry.link = LinkOf(link, port, handshake);
  entry.command = command;
  entry.result.reply = reply;
  entry.ms = ms;
  using Outcome = ExchangeResult::Outcome;
  if (const auto* serial = dynamic_cast<const ecf::serkalvo::SerkalvoLink*>(&link)) {
    switch (serial->LastStatus()) {
      case ecf::serial::ReplyStatus::Complete: entry.result.outcome = Outcome::Reply; break;
      case ecf::serial::ReplyStatus::Silent: entry.result.outcome = Outcome::Silent; break;
      case ecf::serial::ReplyStatus::Unterminated: entry.result.outcome = Outcome::Unterminated; break;
      case ecf::serial::ReplyStatus::Failed: entry.result.outcome = Outcome::LinkError; break;
    }
  } else if (reply.empty()) {
    entry.result.outcome = link.LastError().empty() ? Outcome::Silent : Outcome::LinkError;
  } else {
    entry.result.outcome = reply.find('}') == std::string::npos ? Outcome::Unterminated : Outcome::Reply;
  }
  if (entry.result.outcome == Outcome::LinkError) entry.result.error = link.LastError();
  writer_.SetPath(Path().toLocal8Bit().toStdString());
  return Written(writer_.Write(entry));
}

QString Journal::Capture(const ecf::SerialLinkBinding& link, int port, ecf::HandshakeMode handshake, int readingType,
                         const std::string& start, const std::string& end, const QString& file, long lines, bool whole,
                         const std::string& ending, std::int64_t ms) {
  ecf::script::JournalCapture entry;
  entry.stamp = JournalNow();
  entry.link = LinkOf(link, port, handshake);
  entry.readingType = readingType;
  entry.start = start;
  entry.end = end;
  entry.file = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toStdString();
  entry.lines = lines;
  entry.whole = whole;
  entry.ending = ending;
  entry.ms = ms;
  writer_.SetPath(Path().toLocal8Bit().toStdString());
  return Written(writer_.Write(entry));
}

QString Journal::Written(const std::string& error) {
  lastError_ = QString::fromLocal8Bit(error.c_str());
  if (error.empty()) {
    told_ = false;  // a later failure is worth telling again
    return {};
  }
  if (told_) return {};
  told_ = true;
  return QStringLiteral("Não foi possível gravar o diário: ") + lastError_;
}

}  // namespace bench
