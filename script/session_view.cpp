/*
 * Turns journal rows into what the session window shows: a title, status words, a trouble flag,
 * search text, a detail view, hex and a replayable script. RowOf copies an exchange or a capture
 * into the one JournalRow shape that every other function reads. CommandTitle and StatusWords feed
 * both SearchedText and DetailOf, so what the window shows and what a search finds stay alike. The
 * query and each row's text pass through the same Folded step, which makes matching case-blind.
 * ScriptOf feeds the rows back through one JournalFormatter.
 */
#include "script/session_view.h"

#include <cstdio>

#include "commands/catalogue.h"
#include "commands/frame_decoder.h"
#include "protocol/digits.h"
#include "protocol/frames.h"
#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"

namespace ecf::script {
namespace {

using Outcome = ExchangeResult::Outcome;

// The text in cp1252, in lower case: the letters of Portuguese fold as
// the ASCII ones do ("CAFÉ" finds "café").
std::string Folded(std::string_view utf8) {
  // Bytes are folded after conversion to cp1252, so one byte is one letter; for example 'É' (0xC9)
  // gains 0x20 and becomes 'é' (0xE9), while 0xD7 is left as it stands.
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
  row.when = StampText(entry.stamp);
  row.link = entry.link;
  row.ms = entry.ms;
  row.command = entry.command;
  row.result = entry.result;
  return row;
}

JournalRow RowOf(const JournalCapture& entry) {
  JournalRow row;
  row.kind = JournalRow::Kind::Capture;
  row.when = StampText(entry.stamp);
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
  // At least four bytes are needed: ESC, '.', then two digits; "\x1B.17..." gives 1*10+7 = 17, and
  // anything shorter or not digits gives -1.
  if (command.size() < 4 || command[0] != kEsc || command[1] != '.' || !IsDigits(command.substr(2, 2))) return -1;
  return (command[2] - '0') * 10 + (command[3] - '0');
}

std::string CommandTitle(const JournalRow& row) {
  if (row.kind == JournalRow::Kind::Capture) return "Captura " + row.reading;
  const std::string_view command = row.command;
  if (command.size() < 4 || command[0] != kEsc || command[1] != '.') return "?";
  const std::string number(command.substr(2, 2));
  // "++" is the continuation frame, which has no catalogue number, so it is named before any
  // lookup.
  if (number == "++") return number + " " + kNextLineName;
  const int numeric = CommandNumberOf(command);
  const CatalogueEntry* entry = numeric < 0 ? nullptr : Lookup(numeric);
  // The two bytes may be anything at this point, such as "9x", so they are escaped for the
  // terminal rather than shown raw.
  if (!entry || entry->hint.empty()) return TerminalText(Utf8FromCp1252(number));
  return number + " " + Utf8FromCp1252(entry->hint);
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
    // Setting i to end-1 makes the loop's ++i land on the next ESC, or on the end of the command.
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
  // A reply counts as framed only with at least two bytes and a leading '.'; anything else is
  // reported before ParseReply sees it.
  if (reply.size() < 2 || reply[0] != '.') return "resposta sem quadro";
  const ParsedReply parsed = ParseReply(reply);
  if (parsed.kind == ReplyClass::Error) {
    const std::size_t first = parsed.text.find_first_not_of(' ');
    const std::string words = first == std::string::npos ? std::string() : parsed.text.substr(first);
    // The code is up to five bytes taken from just after the '.'; leading blanks of the message
    // are dropped, and an empty message leaves off the ": ".
    return "erro " + reply.substr(1, 5) + (words.empty() ? "" : ": " + TerminalText(Utf8FromCp1252(words)));
  }
  if (parsed.kind == ReplyClass::EndOfReading) return "fim de leitura";
  return "sucesso";
}

bool IsTrouble(const JournalRow& row) {
  if (row.kind == JournalRow::Kind::Capture) return !row.whole;
  if (row.result.outcome != Outcome::Reply) return true;
  const std::string& reply = row.result.reply;
  // A '-' status byte marks an error reply; an end-of-reading reply is not trouble.
  return reply.size() < 2 || reply[0] != '.' || reply[1] == '-';
}

RowSearch ParseSearch(std::string_view query) {
  RowSearch search;
  const std::size_t from = query.find_first_not_of(' ');
  if (from == std::string_view::npos) return search;
  // Blanks are trimmed at both ends; find_last_not_of cannot fail here because a non-blank byte
  // was found above.
  query = query.substr(from, query.find_last_not_of(' ') - from + 1);
  // A command number, bare or as the palette writes it.
  std::string_view number = query;
  // The prefix is folded, so "Esc.", "ESC." and "esc." are all stripped.
  if (Folded(number.substr(0, 4)) == "esc.") number.remove_prefix(4);
  if (IsDigits(number, 1, 2))
    search.number = std::stoi(std::string(number));
  else
    search.text = Folded(query);
  return search;
}

std::string SearchedText(const JournalRow& row) {
  std::string text;
  for (const std::string& field : {CommandTitle(row), ShownCommand(row.command), Utf8FromCp1252(row.result.reply),
                                   StatusWords(row), row.link.device, row.file, row.when}) {
    text += Folded(field);
    text += '\0';  // no match runs from one field into the next
  }
  return text;
}

bool RowMatches(const RowSearch& search, const JournalRow& row, std::string_view searched) {
  // A number search compares command numbers only and never looks at the searched text.
  if (search.number >= 0) return CommandNumberOf(row.command) == search.number;
  return search.text.empty() || searched.find(search.text) != std::string_view::npos;
}

bool RowMatches(const JournalRow& row, std::string_view query) {
  const RowSearch search = ParseSearch(query);
  // The row text is built only when a text search will read it.
  return RowMatches(search, row, search.number < 0 && !search.text.empty() ? SearchedText(row) : std::string());
}

namespace {

// A value as the wire had it, its padding seen: in quotes when it has
// blanks, control bytes escaped.
std::string ShownValue(std::string_view cp1252) {
  const std::string text = TerminalText(Utf8FromCp1252(cp1252));
  // An empty value or one with blanks is quoted, so padding stays visible: "" and "A  B" keep
  // their quotes.
  return cp1252.find(' ') == std::string_view::npos && !cp1252.empty() ? text : "\"" + text + "\"";
}

// One frame of the command cut into its fields.
std::string FrameFields(std::string_view frame) {
  const DecodedCommand decoded = DecodeCommand(frame);
  if (!decoded.fits) {
    std::string text = "  fora do formato: ";
    if (!decoded.problemField.empty()) text += decoded.problemField + ": ";
    // A command that does not fit its layout shows the field at fault and the reason in place of
    // its fields.
    return text + decoded.problem + "\n";
  }
  std::string text;
  for (const DecodedField& field : decoded.fields) {
    if (field.mark) continue;
    std::string name = field.name;
    if (field.entry > 0) name += "[" + std::to_string(field.entry) + "]";
    // Names are padded to 16 columns so that the values line up.
    if (name.size() < 16) name.resize(16, ' ');
    text += "  " + name + " " + ShownValue(field.value) + "\n";
  }
  if (text.empty()) text = "  (sem campos)\n";
  return text;
}

// The command's frames, each from its ESC to its "}" (a command and its
// continuation travel in one buffer).
std::vector<std::string_view> Frames(std::string_view command) {
  std::vector<std::string_view> frames;
  std::size_t start = 0;
  while (start < command.size()) {
    const std::size_t brace = command.find('}', start);
    // Each frame ends just after its '}'; bytes after the last '}' form a final frame, and an
    // empty command gives no frames.
    const std::size_t end = brace == std::string_view::npos ? command.size() : brace + 1;
    frames.push_back(command.substr(start, end - start));
    start = end;
  }
  return frames;
}

std::string ReplyFields(std::string_view reply) {
  const DecodedReply decoded = DecodeReply(reply);
  if (!decoded.framed) return "  (não é um quadro de resposta)\n";
  std::string text = "  situação        ";
  // Any status other than '+' or '-' is shown as end of reading.
  text += decoded.status == '+' ? "+ sucesso" : decoded.status == '-' ? "- erro" : "] fim de leitura";
  text += "\n  código          " + TerminalText(decoded.code) + "\n";
  // A message is shown in preference to a payload; only one of the two appears.
  if (!decoded.message.empty())
    text += "  mensagem        " + ShownValue(decoded.message) + "\n";
  else if (!decoded.payload.empty())
    text += "  dados           " + ShownValue(decoded.payload) + "\n";
  return text;
}

}  // namespace

std::string DetailOf(const JournalRow& row) {
  // Port 0 is shown as "sem porta".
  std::string text = row.when + "  " + (row.link.port ? "Com" + std::to_string(row.link.port) : "sem porta") +
                     (row.link.device.empty() ? "" : " " + TerminalText(row.link.device)) +
                     (row.link.xonXoff ? "  Xon/Xoff" : "  DSR/DTS") + "  " + std::to_string(row.ms) + " ms\n";
  text += CommandTitle(row) + "\n";
  if (row.kind == JournalRow::Kind::Capture) {
    text += "Arquivo: " + TerminalText(row.file) + "\n";
    text += "Linhas: " + std::to_string(row.lines) + (row.whole ? " (leitura inteira)" : "") + "\n";
    if (!row.whole) text += "Fim: " + TerminalText(row.ending) + "\n";
    // A capture's detail stops here, with no sent bytes, reply or hex.
    return text;
  }
  text += "Situação: " + StatusWords(row) + "\n";
  text += "\nEnviado:  " + ShownCommand(row.command) + "\n";
  for (std::string_view frame : Frames(row.command)) text += FrameFields(frame);
  if (!row.result.reply.empty())
    text += "\nResposta: " + TerminalText(Utf8FromCp1252(row.result.reply)) + "\n" + ReplyFields(row.result.reply);
  text += "\nEnviado em hex (" + std::to_string(row.command.size()) + " bytes):\n" + HexView(row.command);
  text += "\nResposta em hex (" + std::to_string(row.result.reply.size()) + " bytes):\n" + HexView(row.result.reply);
  return text;
}

std::string HexView(std::string_view bytes) {
  std::string out;
  char cell[24];
  for (std::size_t line = 0; line < bytes.size(); line += 16) {
    // Each line begins with its offset as four zero-padded hex digits: 0000, 0010, and so on.
    std::snprintf(cell, sizeof cell, "%04zx  ", line);
    out += cell;
    std::string text;
    for (std::size_t i = line; i < line + 16; ++i) {
      if (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::snprintf(cell, sizeof cell, "%02x ", b);
        out += cell;
        // Control bytes show as '.', and every other byte is converted on its own, so each cp1252
        // byte becomes one shown character.
        text += b < 0x20 || b == 0x7F ? std::string(".") : Utf8FromCp1252(bytes.substr(i, 1));
      } else {
        // A short last line is padded with blanks so that its text column lines up; 20 bytes give
        // a second line of 4 cells and 12 blanks.
        out += "   ";
      }
      // An extra blank after the eighth byte splits the line into two halves of eight.
      if (i == line + 7) out += ' ';
    }
    out += " " + text + "\n";
  }
  return out;
}

std::string ScriptOf(const std::vector<JournalRow>& rows, const std::string& program) {
  // One formatter serves every row, and rows are written in the order given.
  JournalFormatter formatter(program);
  std::string text;
  for (const JournalRow& row : rows)
    text += row.kind == JournalRow::Kind::Exchange ? formatter.Exchange(ExchangeOf(row))
                                                   : formatter.Capture(CaptureOf(row));
  return text;
}

}  // namespace ecf::script
