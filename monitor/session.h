// What passes between a point-of-sale program and the printer, as the
// monitor follows it: the bytes of each side, fed in the order they were
// relayed with the moment each chunk came, become exchanges (a command, its
// reply, the milliseconds between their "}"s) and warnings where either
// side breaks the protocol. Pure logic, no threads and no clock of its
// own: the relay tells the time, and Tick() lets time-outs fall due.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "commands/frame_decoder.h"

namespace ecf::monitor {

enum class Side { Application, Printer };

struct Moment {
  long long steadyUs = 0;  // a steady clock, for spans and time-outs
  long long wallMs = 0;    // milliseconds since the epoch, for people
};

enum class WarningKind {
  StrayBytes,           // application bytes outside any frame
  UnterminatedCommand,  // a command frame without "}" within the time-out, or cut by a new ESC
  Layout,               // a command that fits no layout of its number (or is no command the printer knows)
  Overlapping,          // a command sent before the reply to the one before it came
  DuringReading,        // a command other than a line request or the interrupt while a reading runs
  NoReply,              // no reply within the time-out
  UnterminatedReply,    // a reply without "}" within the time-out
  NotAReply,            // a reply that is no reply frame, or longer than the printer's 255 characters
  StrayReply,           // printer bytes when no command waits for a reply
  DecodingBehind,       // bytes the monitor relayed but could not keep up with decoding
};

// "stray-bytes", "layout", ... for tools.
const char* WarningKindName(WarningKind kind);

struct Warning {
  WarningKind kind = WarningKind::StrayBytes;
  Moment when;
  // Portuguese (UTF-8); bytes from outside in the script's escapes
  // (script/escapes.h), so that the text holds no control character.
  std::string text;
};

// Where an exchange stands in a reading in capture form.
enum class ReadingRole {
  None,
  Start,  // the start command, answered with the reading's first line
  Line,   // a line request within the reading
  End,    // the request (or the interrupt) answered with the end of the reading
};

struct Exchange {
  enum class Ending {
    Reply,         // the reply's "}" came
    Silent,        // nothing within the time-out
    Unterminated,  // bytes without "}" within the time-out
    Stopped,       // the session ended first
  };
  long number = 0;                 // 1, 2, ... in the order the commands came
  std::string leading;             // application bytes since the last command that belong to no frame
  std::string command;             // the frame as relayed, ESC to "}"
  std::size_t commandDropped = 0;  // bytes of an overlong frame not kept
  DecodedCommand decoded;
  Moment sent;        // the command's first byte
  Moment commandEnd;  // its "}"
  Ending ending = Ending::Reply;
  std::string reply;           // as relayed (at most kKeptReplyChars of it)
  std::size_t replyChars = 0;  // every byte of it, kept or not
  DecodedReply decodedReply;
  Moment replyEnd;        // the reply's "}", or when the wait ended
  long long replyUs = 0;  // from the command's "}" to the reply's
  ReadingRole reading = ReadingRole::None;
  std::vector<Warning> warnings;  // about this exchange

  bool Whole() const { return ending == Ending::Reply; }
};

// Longest command and reply kept whole; what passes beyond is counted.
constexpr std::size_t kKeptCommandChars = 8192;
constexpr std::size_t kKeptReplyChars = 8192;
// Most commands waiting for their reply at once: past it the oldest is
// given up, so that a program that floods a silent printer keeps the
// monitor's memory bounded.
constexpr std::size_t kMaxWaiting = 256;
// Most bytes outside frames shown in one warning (all are counted).
constexpr std::size_t kShownStrayChars = 64;
// Stray bytes are told once the side has been quiet this long.
constexpr long long kStrayQuietUs = 100'000;

class SessionSink {
 public:
  virtual ~SessionSink() = default;
  virtual void OnExchange(const Exchange& exchange) = 0;
  // A warning that belongs to no exchange (stray bytes, a frame dropped).
  virtual void OnWarning(const Warning& warning) = 0;
};

class Session {
 public:
  struct Options {
    long long timeoutUs = 5'000'000;
    bool xonXoff = false;  // XON and XOFF bytes are flow control: skipped on both sides
  };

  Session(const Options& options, SessionSink& sink);

  void Feed(Side side, std::string_view bytes, const Moment& at);
  // Bytes relayed that were not fed (the decoding fell behind).
  void Skipped(Side side, std::size_t bytes, const Moment& at);
  // Lets the time-outs due by `now` fall.
  void Tick(const Moment& now);
  // The session ends: a frame in passage is dropped as a whole, commands
  // still waiting end without their reply, stray bytes are told.
  void Finish(const Moment& now);
  // The steady time at which Tick() has something to do, or -1.
  long long NextDeadline() const;

  long Exchanges() const { return exchanges_; }
  long Warnings() const { return warnings_; }
  bool ReadingRuns() const { return readingRuns_; }

 private:
  void FromApplication(char c, const Moment& at);
  void FromPrinter(char c, const Moment& at);
  void CommandComplete(const Moment& at);
  void ReplyComplete(const Moment& at);
  void EndFront(Exchange::Ending ending, const Moment& at, const char* giveUp = nullptr);
  void Emit(Exchange& exchange);
  void Warn(WarningKind kind, const Moment& when, std::string text);
  void WarnAbout(Exchange& exchange, WarningKind kind, std::string text);
  void DropFrame(const Moment& at, const std::string& why);
  void TellStray(Side side);

  Options options_;
  SessionSink& sink_;
  long exchanges_ = 0;
  long warnings_ = 0;
  long commands_ = 0;

  // Application side.
  bool inFrame_ = false;
  std::string frame_;
  std::size_t frameDropped_ = 0;
  Moment frameStart_;
  std::string leading_;  // bytes since the last command outside any whole frame
  std::string stray_;    // stray bytes not yet told (kShownStrayChars of them)
  std::size_t strayCount_ = 0;
  Moment strayFirst_, strayLast_;

  // Commands waiting for their reply, oldest first.
  std::deque<Exchange> waiting_;
  // Printer side.
  std::string reply_;
  std::size_t replyChars_ = 0;
  std::string printerStray_;
  std::size_t printerStrayCount_ = 0;
  Moment printerStrayFirst_, printerStrayLast_;

  bool readingRuns_ = false;
};

}  // namespace ecf::monitor
