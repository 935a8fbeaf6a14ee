#include "monitor/record.h"

#include "capture/reading_request.h"
#include "monitor/report.h"
#include "protocol/line_text.h"
#include "script/escapes.h"
#include "script/journal_entry.h"

namespace ecf::monitor {
namespace {

// A comment line of our own text, which holds bytes from outside only in
// the script's escapes already.
std::string Comment(const std::string& text) { return "# " + TerminalText(text) + "\n"; }

script::ExchangeResult ResultOf(const Exchange& e) {
  script::ExchangeResult result;
  result.reply = e.reply;
  switch (e.ending) {
    case Exchange::Ending::Reply:
      // A line keeps 255 characters of a longer reply: what a replay gets.
      if (e.replyChars > kReplyMaxChars) {
        result.outcome = script::ExchangeResult::Outcome::Cut;
        result.reply.resize(kReplyMaxChars);
      }
      break;
    case Exchange::Ending::Silent: result.outcome = script::ExchangeResult::Outcome::Silent; break;
    case Exchange::Ending::Unterminated: result.outcome = script::ExchangeResult::Outcome::Unterminated; break;
    case Exchange::Ending::Stopped: break;
  }
  return result;
}

}  // namespace

std::string Recorder::Open(const Heading& h) {
  std::string text = "# ecfctl monitor, sessão gravada a partir de " + DateTimeText(h.wallMs) + "\n";
  text += "# impressora: " + OneLine(h.printer) + "; aplicação: " + OneLine(h.application) + "\n";
  text += "# repete com: ecfctl run --emulate ARQUIVO (ou --port 1=DISPOSITIVO)\n";
  if (h.xonXoff) text += "handshake xon\n";
  return text;
}

// One exchange as it replays: the bytes the application sent since the
// command before (any outside a frame went to the printer too) as a raw
// step, its reply as the expectation.
std::string Recorder::Steps(const monitor::Exchange& e) {
  std::string text = "# " + ClockTime(e.sent.wallMs) + " " + TerminalText(CommandText(e));
  if (e.ending == Exchange::Ending::Reply) text += " | " + Milliseconds(e.replyUs);
  text += "\n";
  std::string bytes = e.leading;
  // Bytes up to a "}" outside any frame made a command of their own for the
  // printer: they stay out of the replay, or the replies would pair off wrong.
  const std::size_t brace = bytes.rfind('}');
  if (brace != std::string::npos) {
    text += "# fora da repetição (bytes fora de quadro com \"}\"): raw " +
            script::EncodeRaw(bytes.substr(0, brace + 1)) + "\n";
    bytes.erase(0, brace + 1);
  }
  bytes += e.command;
  if (e.ending == Exchange::Ending::Stopped || e.commandDropped > 0 || !FitsCommandBuffer(bytes)) {
    const char* why = e.ending == Exchange::Ending::Stopped ? "a sessão terminou antes da resposta"
                                                            : "passa dos 512 caracteres de um comando";
    text += "# fora da repetição (" + std::string(why) + "): raw " + script::EncodeRaw(bytes) + "\n";
  } else {
    text += script::ReplaySteps(bytes, ResultOf(e));
  }
  for (const monitor::Warning& w : e.warnings) text += Comment("AVISO: " + w.text);
  return text;
}

std::string Recorder::Exchange(const monitor::Exchange& e) {
  if (e.reading == ReadingRole::Start && e.leading.empty() && e.warnings.empty() && !holding_ &&
      capture::ReadingOfCommand(e.command)) {
    holding_ = true;
    start_ = e.command;
    startWallMs_ = e.sent.wallMs;
    lines_ = 1;
    held_.assign(1, Steps(e));
    return {};
  }
  if (!holding_) return Steps(e);
  const bool line = e.reading == ReadingRole::Line && e.decodedReply.kind == ReplyClass::Success;
  const bool end = e.reading == ReadingRole::End && e.decoded.NextLine();
  if ((!line && !end) || !e.leading.empty() || !e.warnings.empty()) return Release() + Steps(e);
  if (line) {
    ++lines_;
    held_.push_back(Steps(e));
    if (held_.size() > kMaxHeldLines) return Release();
    return {};
  }
  // A whole reading: its capture step.
  const auto request = capture::ReadingOfCommand(start_);
  std::string text = "# " + ClockTime(startWallMs_) + " leitura " + request->Words() + " em forma de captura, " +
                     std::to_string(lines_) + " linhas, até " + ClockTime(e.replyEnd.wallMs) + "\n";
  text += "capture " + request->Words() + " lines " + std::to_string(lines_) + "\n";
  holding_ = false;
  held_.clear();
  return text;
}

// A reading that did not end whole, or that is held no longer: its
// exchanges as raw steps, each replaying as it went.
std::string Recorder::Release() {
  std::string text;
  for (const std::string& steps : held_) text += steps;
  held_.clear();
  holding_ = false;
  return text;
}

std::string Recorder::Warning(const monitor::Warning& w) {
  // A reading with a warning in its midst is no clean capture: it goes as
  // it went, raw steps and all.
  return Release() + Comment(ClockTime(w.when.wallMs) + " AVISO: " + w.text);
}

std::string Recorder::Close(const std::string& ending) { return Release() + Comment("fim da sessão: " + ending); }

}  // namespace ecf::monitor
