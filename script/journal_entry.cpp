#include "script/journal_entry.h"

#include <cctype>
#include <cstdio>

#include "protocol/line_text.h"
#include "script/escapes.h"

namespace ecf::script {
namespace {

// The port, the device and the handshake, one word each: a blank in a
// device's name is written as an escape too, so the words read back as
// they were whatever text follows them.
std::string LinkText(const JournalLink& link) {
  std::string text = link.port ? "Com" + std::to_string(link.port) : std::string("sem porta aberta");
  if (!link.device.empty()) {
    text += ' ';
    for (char c : OneLine(link.device)) text += c == ' ' ? std::string("\\x20") : std::string(1, c);
  }
  return text + (link.xonXoff ? " Xon/Xoff" : " DSR/DTS");
}

bool IsCode(const std::string& reply) {
  if (reply.size() < 6 || reply[0] != '.') return false;
  for (std::size_t i = 2; i < 6; ++i)
    if (!std::isalnum(static_cast<unsigned char>(reply[i]))) return false;
  return reply[1] == '+' || reply[1] == '-' || reply[1] == ']';
}

}  // namespace

std::string StampText(const JournalStamp& stamp) {
  const DateTime& t = stamp.when;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, stamp.millisecond);
  return text;
}

std::string ExactReplyPattern(const std::string& reply) {
  static const std::string kSpecial = "^$\\.*+?()[]{}|/";
  std::string pattern = "^";
  // Plain characters keep their escapes of the raw step; the regular
  // expression's own characters get a backslash.
  for (char c : reply) {
    if (kSpecial.find(c) != std::string::npos) {
      pattern += '\\';
      pattern += c;
    } else {
      const std::string shown = EncodeRaw(std::string(1, c));
      if (shown.size() == 4 && shown[1] == 'x')
        pattern += shown;  // \xNN means the same byte to the regular expression
      else if (shown == "\\e")
        pattern += "\\x1B";
      else
        pattern += shown;
    }
  }
  return pattern + "$";
}

std::string JournalFormatter::Lead(const JournalStamp& stamp, const JournalLink& link) {
  std::string text;
  if (!started_) text += "# " + OneLine(program_) + ", diário aberto em " + StampText(stamp) + "\n";
  started_ = true;
  // Every entry says where it went: another program may append to the
  // same file between two of ours.
  if (link.port) text += "port " + std::to_string(link.port) + "\n";
  text += std::string("handshake ") + (link.xonXoff ? "xon" : "dsr") + "\n";
  return text;
}

std::string ReplaySteps(const std::string& command, const ExchangeResult& result) {
  using Outcome = ExchangeResult::Outcome;
  const std::string step = "raw " + EncodeRaw(command) + "\n";
  const std::string reply = "# resposta: " + EncodeRaw(result.reply) + "\n";
  switch (result.outcome) {
    case Outcome::Reply:
      return step +
             (IsCode(result.reply) ? "expect " + result.reply.substr(1, 5) + "\n"
                                   : "expect reply " + ExactReplyPattern(result.reply) + "\n") +
             reply;
    case Outcome::Unterminated:
    case Outcome::Cut: return step + "expect reply " + ExactReplyPattern(result.reply) + "\n" + reply;
    case Outcome::Silent: return step + "expect silent\n";
    case Outcome::LinkError:
      // What reached the printer is unknown: the step stays out of a replay.
      return "# " + step + (result.reply.empty() ? std::string() : reply);
  }
  return {};
}

std::string JournalFormatter::Exchange(const JournalExchange& entry) {
  using Outcome = ExchangeResult::Outcome;
  std::string text = Lead(entry.stamp, entry.link);
  text += "# " + StampText(entry.stamp) + " " + LinkText(entry.link) + " " + std::to_string(entry.ms) + " ms";
  switch (entry.result.outcome) {
    case Outcome::Reply: text += "\n"; break;
    case Outcome::Unterminated: text += ", resposta sem \"}\"\n"; break;
    case Outcome::Cut: text += ", resposta cortada após 255 caracteres\n"; break;
    case Outcome::Silent: text += ", sem resposta\n"; break;
    case Outcome::LinkError: text += ", erro no acesso à porta: " + OneLine(entry.result.error) + "\n"; break;
  }
  return text + ReplaySteps(entry.command, entry.result);
}

std::string JournalFormatter::Capture(const JournalCapture& entry) {
  std::string text = Lead(entry.stamp, entry.link);
  // The request as it went (a checked one reads back the same; anything
  // else stays out of a replay).
  const capture::ReadingRequest& reading = entry.reading;
  capture::ReadingRequest again;
  const bool replays =
      capture::ParseReadingRequest(reading.kind, reading.start, reading.end, again).empty() && again == reading;
  const std::string step = "capture " + OneLine(reading.Words());
  const std::string file = OneLine(entry.file);
  text += "# " + StampText(entry.stamp) + " " + LinkText(entry.link) + " " + std::to_string(entry.ms) + " ms, ";
  if (entry.whole) {
    text += "leitura de " + std::to_string(entry.lines) + " linhas gravada em " + file + "\n";
    text += (replays ? "" : "# ") + step + " lines " + std::to_string(entry.lines) + "\n";
  } else {
    text += "leitura interrompida (" + OneLine(entry.ending) + ") após " + std::to_string(entry.lines) +
            " linhas gravadas em " + file + "\n# " + step + "\n";
  }
  return text;
}

void JournalWriter::SetPath(const std::string& path) {
  if (path == path_) return;
  path_ = path;
  formatter_.Restart();
}

std::string JournalWriter::Append(const std::string& text) {
  const std::string error = AppendToFile(path_, text);
  // After a failed write the next one starts the file's settings again.
  if (!error.empty()) formatter_.Restart();
  return error;
}

}  // namespace ecf::script
