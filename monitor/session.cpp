/*
 * Decodes the relayed bytes one at a time into exchanges. An ESC opens a command frame that a "}"
 * closes, and each closed command joins the back of waiting_. Printer bytes build the reply to the
 * command at the front, and a "}" ends that exchange. Bytes outside any frame, and printer bytes
 * while nothing waits, are gathered and reported once as stray. Finished exchanges reach the sink
 * through Emit, warnings about them ride along inside them, and other warnings go out at once.
 * Tick, timed by NextDeadline, applies the timeouts, and Finish flushes whatever is left.
 */
#include "monitor/session.h"

#include <algorithm>

#include "script/escapes.h"

namespace ecf::monitor {
namespace {

constexpr char kXon = 0x11, kXoff = 0x13;

// Truncates to whole milliseconds and then prefers seconds: 5,000,000 us gives "5 s", and
// 1,500,000 us gives "1500 ms".
std::string Seconds(long long us) {
  const long long ms = us / 1000;
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

std::string Characters(std::size_t n) { return std::to_string(n) + (n == 1 ? " caractere" : " caracteres"); }

// Bytes from outside in a message: escaped, and cut to a readable length.
std::string Shown(std::string_view bytes, std::size_t total) {
  // `total` counts every byte seen, which can be more than the bytes kept; "..." marks that more
  // than kShownStrayChars came.
  std::string text = "\"" + script::EncodeRaw(bytes.substr(0, kShownStrayChars)) + "\"";
  if (total > kShownStrayChars) text += "...";
  return text;
}

std::string Label(const DecodedCommand& decoded) {
  // With no decoded command number, the frame is called just "quadro".
  if (decoded.number.empty()) return "quadro";
  std::string label = "comando " + script::EncodeRaw(decoded.number);
  if (!decoded.name.empty()) label += " (" + decoded.name + ")";
  return label;
}

// Uses only the steady clock, so changes to the wall clock never move a timeout.
bool Later(const Moment& now, const Moment& since, long long us) { return now.steadyUs - since.steadyUs >= us; }

}  // namespace

const char* WarningKindName(WarningKind kind) {
  switch (kind) {
    case WarningKind::StrayBytes: return "stray-bytes";
    case WarningKind::UnterminatedCommand: return "unterminated-command";
    case WarningKind::Layout: return "layout";
    case WarningKind::Overlapping: return "overlapping";
    case WarningKind::DuringReading: return "during-reading";
    case WarningKind::NoReply: return "no-reply";
    case WarningKind::UnterminatedReply: return "unterminated-reply";
    case WarningKind::NotAReply: return "not-a-reply";
    case WarningKind::StrayReply: return "stray-reply";
    case WarningKind::DecodingBehind: return "decoding-behind";
  }
  return "";
}

Session::Session(const Options& options, SessionSink& sink) : options_(options), sink_(sink) {}

void Session::Feed(Side side, std::string_view bytes, const Moment& at) {
  for (char c : bytes) {
    // With XON/XOFF on, those bytes are removed on both sides before any decoding.
    if (options_.xonXoff && (c == kXon || c == kXoff)) continue;  // flow control, not the protocol
    if (side == Side::Application)
      FromApplication(c, at);
    else
      FromPrinter(c, at);
  }
}

void Session::Skipped(Side side, std::size_t bytes, const Moment& at) {
  Warn(WarningKind::DecodingBehind, at,
       std::to_string(bytes) + " bytes " + (side == Side::Application ? "da aplicação" : "da impressora") +
           " foram repassados sem ser decodificados (o monitor não acompanhou)");
  // What follows cannot be paired with what went before.
  inFrame_ = false;
  // The lost bytes may have held frames or replies. The partial state is therefore cleared first,
  // and every waiting exchange then ends as Stopped with an empty reply.
  frame_.clear();
  frameDropped_ = 0;
  leading_.clear();
  reply_.clear();
  replyChars_ = 0;
  while (!waiting_.empty()) EndFront(Exchange::Ending::Stopped, at);
}

void Session::FromApplication(char c, const Moment& at) {
  if (c == kEsc) {
    // A new ESC inside an open frame discards the old frame. Strays from both sides are reported
    // before the new command, so their warnings come out in the order of the bytes.
    if (inFrame_) DropFrame(at, "um novo ESC começou outro comando");
    TellStray(Side::Application);
    TellStray(Side::Printer);
    inFrame_ = true;
    frame_.assign(1, c);
    frameDropped_ = 0;
    frameStart_ = at;
    return;
  }
  if (inFrame_) {
    // Past kKeptCommandChars the bytes are only counted, but a "}" still closes the frame.
    if (frame_.size() < kKeptCommandChars)
      frame_ += c;
    else
      ++frameDropped_;
    if (c == '}') CommandComplete(at);
    return;
  }
  // A byte outside a frame is kept in leading_, so that it goes with the next command in a replay,
  // and is also counted as stray for a warning.
  if (leading_.size() < kKeptCommandChars) leading_ += c;
  if (strayCount_ == 0) strayFirst_ = at;
  if (stray_.size() < kShownStrayChars) stray_ += c;
  ++strayCount_;
  strayLast_ = at;
}

void Session::FromPrinter(char c, const Moment& at) {
  if (waiting_.empty()) {
    if (printerStrayCount_ == 0) printerStrayFirst_ = at;
    if (printerStray_.size() < kShownStrayChars) printerStray_ += c;
    ++printerStrayCount_;
    printerStrayLast_ = at;
    return;
  }
  // The reply belongs to the oldest waiting command, and its first "}" ends it. Characters beyond
  // kKeptReplyChars are counted but not kept.
  if (reply_.size() < kKeptReplyChars) reply_ += c;
  ++replyChars_;
  if (c == '}') EndFront(Exchange::Ending::Reply, at);
}

void Session::TellStray(Side side) {
  if (side == Side::Application && strayCount_ > 0) {
    Warn(WarningKind::StrayBytes, strayFirst_,
         std::to_string(strayCount_) +
             " bytes da aplicação fora de qualquer quadro de comando: " + Shown(stray_, strayCount_));
    stray_.clear();
    strayCount_ = 0;
  }
  if (side == Side::Printer && printerStrayCount_ > 0) {
    Warn(WarningKind::StrayReply, printerStrayFirst_,
         std::to_string(printerStrayCount_) +
             " bytes da impressora sem comando à espera de resposta: " + Shown(printerStray_, printerStrayCount_));
    printerStray_.clear();
    printerStrayCount_ = 0;
  }
}

void Session::DropFrame(const Moment& at, const std::string& why) {
  const std::size_t size = frame_.size() + frameDropped_;
  Warn(WarningKind::UnterminatedCommand, frameStart_,
       "comando sem \"}\" (" + why + "), " + Characters(size) +
           " descartados como um quadro inteiro: " + Shown(frame_, size));
  // The bytes went to the printer all the same: a replay sends them too.
  leading_.append(frame_, 0, std::min(frame_.size(), kKeptCommandChars - std::min(leading_.size(), kKeptCommandChars)));
  inFrame_ = false;
  frame_.clear();
  frameDropped_ = 0;
  (void)at;
}

void Session::CommandComplete(const Moment& at) {
  Exchange e;
  // Numbers start at 1 and count commands, including ones later given up. leading_ and frame_ are
  // cleared after the move so they are certainly empty.
  e.number = ++commands_;
  e.leading = std::move(leading_);
  leading_.clear();
  e.command = std::move(frame_);
  frame_.clear();
  e.commandDropped = frameDropped_;
  inFrame_ = false;
  frameDropped_ = 0;
  e.sent = frameStart_;
  e.commandEnd = at;
  e.decoded = DecodeCommand(e.command);
  const DecodedCommand& d = e.decoded;
  // Warnings are attached in a fixed order: layout, then overlapping, then reading.
  if (e.commandDropped > 0) {
    WarnAbout(
        e, WarningKind::Layout,
        "comando de " + Characters(e.command.size() + e.commandDropped) + ", muito além do que a impressora aceita");
  } else if (!d.fits) {
    WarnAbout(e, WarningKind::Layout, Label(d) + (d.known ? " fora do formato: " : ": ") + d.problem);
  }
  if (!waiting_.empty())
    WarnAbout(e, WarningKind::Overlapping,
              Label(d) + " enviado antes da resposta ao " + Label(waiting_.back().decoded) + " (troca " +
                  std::to_string(waiting_.back().number) + ")");
  if (readingRuns_ && !d.NextLine() && !d.Interrupt())
    WarnAbout(e, WarningKind::DuringReading,
              Label(d) + " durante uma leitura: só valem o pedido de linha ESC \".++}\" e a interrupção ESC \".41N}\"");
  // Once kMaxWaiting commands are waiting, the oldest is given up as Silent. Passing `giveUp`
  // makes its message mention the other commands instead of the timeout. Any reply bytes gathered
  // so far go with it.
  if (waiting_.size() >= kMaxWaiting) EndFront(Exchange::Ending::Silent, at, "commands");
  waiting_.push_back(std::move(e));
}

void Session::EndFront(Exchange::Ending ending, const Moment& at, const char* giveUp) {
  Exchange e = std::move(waiting_.front());
  waiting_.pop_front();
  e.ending = ending;
  e.reply = std::move(reply_);
  reply_.clear();
  e.replyChars = replyChars_;
  replyChars_ = 0;
  e.replyEnd = at;
  // Measured on the steady clock, from the command's "}" to the moment it ended.
  e.replyUs = at.steadyUs - e.commandEnd.steadyUs;
  if (!e.reply.empty()) e.decodedReply = DecodeReply(e.reply);
  const DecodedReply& r = e.decodedReply;
  const std::string label = Label(e.decoded);
  switch (ending) {
    case Exchange::Ending::Reply:
      if (!r.framed)
        WarnAbout(e, WarningKind::NotAReply,
                  "a resposta ao " + label + " não é um quadro de resposta: " + Shown(e.reply, e.replyChars));
      else if (e.replyChars > kReplyMaxChars)
        WarnAbout(e, WarningKind::NotAReply,
                  "a resposta ao " + label + " tem " + Characters(e.replyChars) + ", além dos " +
                      std::to_string(kReplyMaxChars) + " da impressora");
      break;
    case Exchange::Ending::Silent:
      WarnAbout(e, WarningKind::NoReply,
                "sem resposta ao " + label +
                    (giveUp ? " antes de outros " + std::to_string(kMaxWaiting) + " comandos, também sem resposta"
                            : " em " + Seconds(options_.timeoutUs)));
      break;
    case Exchange::Ending::Unterminated:
      WarnAbout(e, WarningKind::UnterminatedReply,
                "a resposta ao " + label + " não terminou com \"}\" em " + Seconds(options_.timeoutUs) + " (" +
                    Characters(e.replyChars) + " chegaram)");
      break;
    case Exchange::Ending::Stopped: break;
  }
  // Only framed replies change the reading state. A success reply to a start command begins a
  // reading, EndOfReading ends it, and a line request in between is marked as a line. Error code
  // "0014" to a line request clears the state without marking the exchange.
  if (ending == Exchange::Ending::Reply && r.framed) {
    const DecodedCommand& d = e.decoded;
    if (d.StartsReading() && r.kind == ReplyClass::Success) {
      readingRuns_ = true;
      e.reading = ReadingRole::Start;
    } else if (readingRuns_ && r.kind == ReplyClass::EndOfReading) {
      readingRuns_ = false;
      e.reading = ReadingRole::End;
    } else if (readingRuns_ && d.NextLine()) {
      e.reading = ReadingRole::Line;
    } else if (d.NextLine() && r.kind == ReplyClass::Error && r.code == "0014") {
      readingRuns_ = false;  // the printer says no reading runs
    }
  }
  // Emitted only after all its warnings are attached, so the sink sees them together.
  Emit(e);
}

void Session::Emit(Exchange& exchange) {
  ++exchanges_;
  sink_.OnExchange(exchange);
}

void Session::Warn(WarningKind kind, const Moment& when, std::string text) {
  ++warnings_;
  sink_.OnWarning({kind, when, std::move(text)});
}

void Session::WarnAbout(Exchange& exchange, WarningKind kind, std::string text) {
  ++warnings_;
  // Counted like Warn, but stamped with the time the exchange was sent rather than the time it was
  // detected.
  exchange.warnings.push_back({kind, exchange.sent, std::move(text)});
}

void Session::Tick(const Moment& now) {
  if (inFrame_ && Later(now, frameStart_, options_.timeoutUs))
    DropFrame(now, "nenhum \"}\" em " + Seconds(options_.timeoutUs));
  // A loop, because several waiting commands can be overdue together. Only the first one can get
  // Unterminated, since EndFront resets replyChars_, so those after it end as Silent.
  while (!waiting_.empty() && Later(now, waiting_.front().commandEnd, options_.timeoutUs))
    EndFront(replyChars_ > 0 ? Exchange::Ending::Unterminated : Exchange::Ending::Silent, now);
  // A stray run is reported once it has been quiet for kStrayQuietUs, not at its first byte.
  if (strayCount_ > 0 && Later(now, strayLast_, kStrayQuietUs)) TellStray(Side::Application);
  if (printerStrayCount_ > 0 && Later(now, printerStrayLast_, kStrayQuietUs)) TellStray(Side::Printer);
}

// Returns the earliest steady time at which Tick has work, or -1 when nothing is pending, the same
// -1 that ChunkQueue::Take reads as no bound.
long long Session::NextDeadline() const {
  long long next = -1;
  auto consider = [&next](long long at) { next = next < 0 ? at : std::min(next, at); };
  if (inFrame_) consider(frameStart_.steadyUs + options_.timeoutUs);
  if (!waiting_.empty()) consider(waiting_.front().commandEnd.steadyUs + options_.timeoutUs);
  if (strayCount_ > 0) consider(strayLast_.steadyUs + kStrayQuietUs);
  if (printerStrayCount_ > 0) consider(printerStrayLast_.steadyUs + kStrayQuietUs);
  return next;
}

void Session::Finish(const Moment& now) {
  // The open frame is dropped first, so its bytes join leading_. Waiting exchanges then end as
  // Stopped, and the strays are reported last.
  if (inFrame_) DropFrame(now, "a sessão terminou antes dele");
  while (!waiting_.empty()) EndFront(Exchange::Ending::Stopped, now);
  TellStray(Side::Application);
  TellStray(Side::Printer);
}

}  // namespace ecf::monitor
