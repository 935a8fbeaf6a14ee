// provex's journal: every exchange appended, as it ends, to a file in the
// script format (see script/journal_entry.h), one file a day in the user's
// data folder unless a file is given. A journal that cannot be written
// never holds up an exchange: the caller shows the message it returns.
#pragma once
#include <QString>
#include <cstdint>
#include <string>

#include "capture/reading_capture.h"
#include "capture/reading_request.h"
#include "protocol/exchange.h"
#include "script/journal_entry.h"

namespace bench {

class Journal {
 public:
  // Daily files YYYY-MM-DD.ecf in `folder`, or every entry in `file` when
  // one is given.
  explicit Journal(QString file = {}, QString folder = DefaultFolder());

  // talonex/journal in the user's data folder (XDG_DATA_HOME, by default
  // ~/.local/share, on Linux).
  static QString DefaultFolder();
  // The file the next entry goes to.
  QString Path() const;

  // Writes an entry (see ExchangeEntry and CaptureEntry below). Returns
  // the message for the status bar when it could not be written and the
  // user has not been told yet, else "".
  QString Write(const ecf::script::JournalExchange& entry);
  QString Write(const ecf::script::JournalCapture& entry);

  // Why the last entry could not be written ("" when it was).
  const QString& LastError() const { return lastError_; }

 private:
  QString Written(const std::string& error);

  QString file_;
  QString folder_;
  ecf::script::JournalWriter writer_{"provex"};
  QString lastError_;
  bool told_ = false;
};

// One exchange on `port` (0 for none) of `link`, stamped now; the reply as
// the exchange left it.
ecf::script::JournalExchange ExchangeEntry(const ecf::SerialLinkBinding& link, int port, ecf::HandshakeMode handshake,
                                           const std::string& command, const std::string& reply, std::int64_t ms);
// One reading capture: its request, and the engine's outcome (file, lines,
// ending).
ecf::script::JournalCapture CaptureEntry(const ecf::SerialLinkBinding& link, int port, ecf::HandshakeMode handshake,
                                         const ecf::capture::ReadingRequest& reading,
                                         const ecf::capture::CaptureOutcome& outcome, std::int64_t ms);

// The moment an entry is stamped with: the program's clock, and the
// milliseconds of the machine's.
ecf::script::JournalStamp JournalNow();

}  // namespace bench
