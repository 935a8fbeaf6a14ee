#include "capture/reading_capture.h"

#include "protocol/frames.h"
#include "protocol/text_cp1252.h"

namespace ecf::capture {
namespace {

// The printer's own words, without the three spaces of a parsed reply.
std::string Words(const std::string& parsed) {
  const std::size_t first = parsed.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : Utf8FromCp1252(parsed.substr(first));
}

std::string Shown(const std::string& raw) { return Visible(raw, 32); }

}  // namespace

std::string Visible(const std::string& raw, std::size_t most) {
  std::string out = "\"";
  for (std::size_t i = 0; i < raw.size() && i < most; ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += raw.size() > most ? "\"..." : "\"";
  return out;
}

namespace {

class Run {
 public:
  Run(ReadingLink& link, LineSink& sink, const CaptureOptions& options, const CaptureHooks& hooks)
      : link_(link), sink_(sink), options_(options), hooks_(hooks) {}

  CaptureOutcome Go(const std::string& startCommand);

 private:
  // What a reply means to the capture; false when it ended the capture
  // (the outcome is then set).
  enum class Step { Line, End, ErrorLine, Over };
  Step Judge(const LinkReply& reply, ParsedReply& parsed);
  bool WriteLine(const std::string& text);
  void End(Ending ending, const std::string& detail = {});
  void CheckLimit() {
    if (out_.lines >= options_.maxLines) End(Ending::TooManyLines, LinesText(out_.lines));
  }
  bool Stopping() const { return hooks_.stopRequested && hooks_.stopRequested(); }
  void StopReading();

  ReadingLink& link_;
  LineSink& sink_;
  const CaptureOptions& options_;
  const CaptureHooks& hooks_;
  CaptureOutcome out_;
  bool ended_ = false;
  bool lastWasError_ = false;
  bool printerEnded_ = false;  // a "]" reply came: the printer is out of the reading
};

void Run::End(Ending ending, const std::string& detail) {
  out_.ending = ending;
  out_.detail = detail;
  ended_ = true;
}

Run::Step Run::Judge(const LinkReply& reply, ParsedReply& parsed) {
  switch (reply.status) {
    case LinkReplyStatus::Gone:
    case LinkReplyStatus::Failed: End(Ending::LineGone, reply.reason); return Step::Over;
    case LinkReplyStatus::Silent:
      End(out_.lines == 0 && !sink_.Kept() ? Ending::NoAnswer : Ending::StoppedAnswering, reply.reason);
      return Step::Over;
    case LinkReplyStatus::Unterminated: End(Ending::UnterminatedReply, reply.reason); return Step::Over;
    case LinkReplyStatus::Overlong:
      // What came of it is kept as it came, never as a blank line.
      if (sink_.Kept() || sink_.Open()) WriteLine(reply.text);
      if (!ended_) End(Ending::CutReply, std::to_string(reply.text.size()) + " caracteres recebidos e guardados");
      return Step::Over;
    case LinkReplyStatus::Unknown:
    case LinkReplyStatus::Complete: break;
  }
  if (IsUnframed(reply.text)) {
    End(Ending::UnframedReply, "recebido " + Shown(reply.text));
    return Step::Over;
  }
  parsed = ParseReply(reply.text);
  // A reading line holds something: a reply with nothing after its code
  // is the printer failing, never a blank line of the file.
  if (parsed.kind == ReplyClass::Success && parsed.text.size() <= 3) {
    End(Ending::PrinterError, "resposta sem texto " + Shown(reply.text));
    return Step::Over;
  }
  switch (parsed.kind) {
    case ReplyClass::EndOfReading: printerEnded_ = true; return Step::End;
    case ReplyClass::Error:
      if (hooks_.errorReply) hooks_.errorReply(parsed.text);
      return Step::ErrorLine;
    case ReplyClass::Success: return Step::Line;
  }
  return Step::Line;
}

bool Run::WriteLine(const std::string& text) {
  if (!sink_.Write(text)) {
    End(Ending::FileError, sink_.Error());
    return false;
  }
  ++out_.lines;
  if (hooks_.lineWritten) hooks_.lineWritten(text);
  return true;
}

// After the user's stop: the interrupt goes out as a request of its own
// until the printer confirms the end; lines it still sends are kept.
void Run::StopReading() {
  End(Ending::Stopped);
  for (int sent = 0; sent < options_.maxInterrupts; ++sent) {
    const LinkReply reply = link_.Exchange(InterruptCommand());
    if (reply.status != LinkReplyStatus::Complete || IsUnframed(reply.text)) return;
    const ParsedReply parsed = ParseReply(reply.text);
    if (parsed.kind == ReplyClass::EndOfReading) return;
    if (parsed.kind == ReplyClass::Success && !WriteLine(parsed.text)) return;
  }
}

CaptureOutcome Run::Go(const std::string& startCommand) {
  if (!sink_.Prepare()) {
    End(Ending::FileError, sink_.Error());
    out_.filePath = sink_.Path();
    return out_;
  }
  ParsedReply parsed;
  const LinkReply first = link_.Exchange(startCommand);
  const Step start = Judge(first, parsed);
  if (start == Step::ErrorLine) End(Ending::PrinterError, Words(parsed.text));
  if (!ended_ && !sink_.Open()) End(Ending::FileError, sink_.Error());
  // An end-of-reading reply at once: a reading with no lines.
  if (!ended_ && start == Step::End) End(Ending::Whole);
  if (!ended_) WriteLine(parsed.text);

  while (!ended_) {
    if (hooks_.betweenLines) hooks_.betweenLines();
    if (Stopping()) {
      StopReading();
      break;
    }
    const LinkReply reply = link_.Exchange(NextLineCommand());
    switch (Judge(reply, parsed)) {
      case Step::Over: break;
      case Step::End:
        End(out_.errorLines ? Ending::PrinterError : Ending::Whole, out_.errorLines ? out_.detail : std::string());
        break;
      case Step::ErrorLine:
        // Two error replies in a row: the printer is no longer in a reading.
        if (!options_.goOnAfterErrorLine || lastWasError_) {
          End(Ending::PrinterError, Words(parsed.text));
          break;
        }
        lastWasError_ = true;
        out_.errorLines = true;
        out_.detail = Words(parsed.text);
        if (WriteLine(parsed.text)) CheckLimit();
        continue;
      case Step::Line:
        if (WriteLine(parsed.text)) CheckLimit();
        break;
    }
    lastWasError_ = false;
  }
  // Wherever the printer may still be in the reading, it is told to stop.
  if (!printerEnded_ && out_.ending != Ending::Stopped && RuleOf(out_.ending).interrupts) link_.Interrupt();
  const bool finished = sink_.Finish(out_.ending == Ending::Whole);
  if (!finished && out_.ending != Ending::FileError) {
    // The lines are safe in the kept file; the ending says the file failed.
    out_.ending = Ending::FileError;
    out_.detail = sink_.Error();
  }
  out_.fileKept = sink_.Kept();
  out_.filePath = sink_.Path();
  return out_;
}

}  // namespace

bool IsUnframed(const std::string& reply) {
  return reply.find('.') == std::string::npos || reply.find('}') == std::string::npos ||
         (!reply.empty() && reply.front() == kEsc);
}

CaptureOutcome CaptureReading(const std::string& startCommand, ReadingLink& link, LineSink& sink,
                              const CaptureOptions& options, const CaptureHooks& hooks) {
  return Run(link, sink, options, hooks).Go(startCommand);
}

}  // namespace ecf::capture
