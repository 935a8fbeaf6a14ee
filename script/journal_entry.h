// The journal of exchanges, written in the script format so that it replays
// with `ecfctl run` as it stands: each command as a `raw` step, its reply as
// the step's `expect` line, time, port, device, handshake, milliseconds and
// the reply itself as comments. Every entry starts with its own `port` and
// `handshake` lines, so that a file two programs append to replays each step
// on the port it went to. Text from outside (a device's name, the reply, a
// system's message, a file's name) is written in the script's escapes: it
// can never end a comment and start a step.
#pragma once
#include <string>

#include "capture/reading_request.h"
#include "commands/clock.h"
#include "script/judge.h"

namespace ecf::script {

struct JournalStamp {
  DateTime when;
  int millisecond = 0;
};

// "2026-12-17 09:05:07.042": the stamp as the journal's comments write it.
std::string StampText(const JournalStamp& stamp);

struct JournalLink {
  int port = 0;        // 1 to 5; 0 when none was open
  std::string device;  // "" when unknown
  bool xonXoff = false;
};

struct JournalExchange {
  JournalStamp stamp;
  JournalLink link;
  std::string command;  // as sent, cp1252 (text and continuation)
  ExchangeResult result;
  long long ms = 0;
};

struct JournalCapture {
  JournalStamp stamp;
  JournalLink link;
  capture::ReadingRequest reading;
  std::string file;    // where the reading went
  long lines = 0;      // lines written
  bool whole = true;   // the reading ran to its end
  std::string ending;  // when not whole: how it ended
  long long ms = 0;
};

class JournalFormatter {
 public:
  // program: who writes, for the heading of a file ("provex", "ecfctl send").
  explicit JournalFormatter(std::string program) : program_(std::move(program)) {}

  std::string Exchange(const JournalExchange& entry);
  std::string Capture(const JournalCapture& entry);
  // The next entry goes to a new file: heading, port and handshake again.
  void Restart() { started_ = false; }

 private:
  std::string Lead(const JournalStamp& stamp, const JournalLink& link);

  std::string program_;
  bool started_ = false;
};

// The exact reply as a regular expression for `expect reply`.
std::string ExactReplyPattern(const std::string& reply);

// The lines that replay one exchange: the command (cp1252) as a `raw` step,
// the reply as its expect line (status and code; the exact reply as a
// regular expression when it is no reply frame, cut or without "}";
// `expect silent` for none) and the reply itself as a comment. A command
// whose line failed stays a comment, out of a replay.
std::string ReplaySteps(const std::string& command, const ExchangeResult& result);

// Appends text to the file in one write, whole or not at all (a write that
// fails part way is cut back off the file), making the file (0600) and its
// folder (0700) when missing: the journal holds fiscal data. A symbolic link
// at the path is refused. The text is handed to the system before this
// returns, so a crash of the program loses nothing. "" or why it could not.
std::string AppendToFile(const std::string& path, const std::string& text);

// A formatter and the file it writes to.
class JournalWriter {
 public:
  explicit JournalWriter(std::string program) : formatter_(std::move(program)) {}
  // A path other than the last one starts a new file.
  void SetPath(const std::string& path);
  const std::string& Path() const { return path_; }
  // "" or why the entry could not be written.
  std::string Write(const JournalExchange& entry) { return Append(formatter_.Exchange(entry)); }
  std::string Write(const JournalCapture& entry) { return Append(formatter_.Capture(entry)); }

 private:
  std::string Append(const std::string& text);
  JournalFormatter formatter_;
  std::string path_;
};

}  // namespace ecf::script
