#include "script/session_view.h"

#include <cstdio>

#include "commands/catalogue.h"
#include "protocol/digits.h"
#include "protocol/frames.h"
#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"

namespace ecf::script {
namespace {

using Outcome = ExchangeResult::Outcome;

std::string Stamp(const JournalStamp& stamp) {
  const DateTime& t = stamp.when;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, stamp.millisecond);
  return text;
}

// The text in cp1252, in lower case: the letters of Portuguese fold as
// the ASCII ones do ("CAFÉ" finds "café").
std::string Folded(std::string_view utf8) {
  std::string out = Cp1252FromUtf8(utf8);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
      c = static_cast<char>(b + 0x20);
    else if (b == 0x8A || b == 0x8C || b == 0x8E)
      c = static_cast<char>(b + 0x10);
    else if (b == 0x9F)
      c = static_cast<char>(0xFF);
  }
  return out;
}

}  // namespace

JournalRow RowOf(const JournalExchange& entry) {
  JournalRow row;
  row.kind = JournalRow::Kind::Exchange;
  row.when = Stamp(entry.stamp);
  row.link = entry.link;
  row.ms = entry.ms;
  row.command = entry.command;
  row.result = entry.result;
  return row;
}

JournalRow RowOf(const JournalCapture& entry) {
  JournalRow row;
  row.kind = JournalRow::Kind::Capture;
  row.when = Stamp(entry.stamp);
  row.link = entry.link;
  row.ms = entry.ms;
  row.reading = entry.reading.Words();
  row.command = entry.reading.Command();
  row.file = entry.file;
  row.lines = entry.lines;
  row.whole = entry.whole;
  row.ending = entry.ending;
  return row;
}

int CommandNumberOf(std::string_view command) {
  if (command.size() < 4 || command[0] != kEsc || command[1] != '.' || !IsDigits(command.substr(2, 2))) return -1;
  return (command[2] - '0') * 10 + (command[3] - '0');
}

std::string CommandTitle(const JournalRow& row) {
  if (row.kind == JournalRow::Kind::Capture) return "Captura " + row.reading;
  const int number = CommandNumberOf(row.command);
  if (number < 0) return "?";
  const char digits[] = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10), '\0'};
  const CatalogueEntry* entry = Lookup(number);
  if (!entry || entry->hint.empty()) return digits;
  return std::string(digits) + " " + Utf8FromCp1252(entry->hint);
}

std::string ShownCommand(std::string_view command) {
  std::string shown;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == kEsc) {
      shown += "ESC";
      continue;
    }
    // Runs of text between the ESCs, as a terminal would read them.
    std::size_t end = command.find(kEsc, i);
    if (end == std::string_view::npos) end = command.size();
    shown += TerminalText(Utf8FromCp1252(command.substr(i, end - i)));
    i = end - 1;
  }
  return shown;
}

std::string StatusWords(const JournalRow& row) {
  if (row.kind == JournalRow::Kind::Capture)
    return row.whole ? std::to_string(row.lines) + (row.lines == 1 ? " linha" : " linhas") : row.ending;
  switch (row.result.outcome) {
    case Outcome::Silent: return "sem resposta";
    case Outcome::Unterminated: return "resposta sem \"}\"";
    case Outcome::Cut: return "resposta cortada após 255 caracteres";
    case Outcome::LinkError: return "linha caiu: " + row.result.error;
    case Outcome::Reply: break;
  }
  const std::string& reply = row.result.reply;
  if (reply.size() < 2 || reply[0] != '.') return "resposta sem quadro";
  const ParsedReply parsed = ParseReply(reply);
  if (parsed.kind == ReplyClass::Error) {
    const std::size_t first = parsed.text.find_first_not_of(' ');
    const std::string words = first == std::string::npos ? std::string() : parsed.text.substr(first);
    return "erro " + reply.substr(1, 5) + (words.empty() ? "" : ": " + TerminalText(Utf8FromCp1252(words)));
  }
  if (parsed.kind == ReplyClass::EndOfReading) return "fim de leitura";
  return "sucesso";
}

bool IsTrouble(const JournalRow& row) {
  if (row.kind == JournalRow::Kind::Capture) return !row.whole;
  if (row.result.outcome != Outcome::Reply) return true;
  const std::string& reply = row.result.reply;
  return reply.size() < 2 || reply[0] != '.' || reply[1] == '-';
}

bool RowMatches(const JournalRow& row, std::string_view query) {
  std::size_t from = query.find_first_not_of(' ');
  if (from == std::string_view::npos) return true;
  query = query.substr(from, query.find_last_not_of(' ') - from + 1);
  // A command number, bare or as the palette writes it.
  std::string_view number = query;
  if (Folded(number.substr(0, 4)) == "esc.") number.remove_prefix(4);
  if (IsDigits(number, 1, 2)) return CommandNumberOf(row.command) == std::stoi(std::string(number));
  const std::string wanted = Folded(query);
  for (const std::string& field : {CommandTitle(row), ShownCommand(row.command), Utf8FromCp1252(row.result.reply),
                                   StatusWords(row), row.link.device, row.file, row.when})
    if (Folded(field).find(wanted) != std::string::npos) return true;
  return false;
}

std::string HexView(std::string_view bytes) {
  std::string out;
  char cell[24];
  for (std::size_t line = 0; line < bytes.size(); line += 16) {
    std::snprintf(cell, sizeof cell, "%04zx  ", line);
    out += cell;
    std::string text;
    for (std::size_t i = line; i < line + 16; ++i) {
      if (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::snprintf(cell, sizeof cell, "%02x ", b);
        out += cell;
        text += b < 0x20 || b == 0x7F ? std::string(".") : Utf8FromCp1252(bytes.substr(i, 1));
      } else {
        out += "   ";
      }
      if (i == line + 7) out += ' ';
    }
    out += " " + text + "\n";
  }
  return out;
}

std::string ScriptOf(const std::vector<JournalRow>& rows, const std::string& program) {
  JournalFormatter formatter(program);
  std::string text;
  for (const JournalRow& row : rows)
    text += row.kind == JournalRow::Kind::Exchange ? formatter.Exchange(ExchangeOf(row))
                                                   : formatter.Capture(CaptureOf(row));
  return text;
}

}  // namespace ecf::script
