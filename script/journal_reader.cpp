/*
 * Reads a journal's text back into rows, one for each entry comment of the form "# stamp link N
 * ms" with an optional ", " remark. ReadJournal goes line by line. A stamp line, parsed by
 * ReadLead and then ReadCaptureTail or ReadOutcome, opens a row. The lines after it add the
 * command and reply of an exchange, or the reading words of a capture, until the entry's last line
 * closes the row. Lines outside an open row are passed over, so headings, port, handshake and
 * expect lines change nothing. ExchangeOf and CaptureOf rebuild the written entries from a row,
 * parsing the stamp text with StampOf.
 */
#include "script/journal_reader.h"

#include <cctype>
#include <deque>

#include "protocol/digits.h"
#include "protocol/line_text.h"
#include "script/escapes.h"

namespace ecf::script {
namespace {

using Outcome = ExchangeResult::Outcome;

// "2026-12-17 09:05:07.042": the stamp that opens every entry's comment.
bool IsStamp(std::string_view text) {
  // A '9' in the form takes any digit and every other character must match exactly; only the first
  // 23 characters are checked, so longer text passes.
  static constexpr std::string_view kForm = "9999-99-99 99:99:99.999";
  if (text.size() < kForm.size()) return false;
  for (std::size_t i = 0; i < kForm.size(); ++i)
    if (kForm[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != kForm[i]) return false;
  return true;
}

bool StartsWith(std::string_view text, std::string_view lead) { return text.substr(0, lead.size()) == lead; }

// The comment after the stamp: the port, the device (one word), the
// handshake, the milliseconds and, after ", ", what the entry adds. False
// when it is no entry's comment.
bool ReadLead(std::string_view rest, JournalRow& row, std::string_view& tail) {
  // Takes the text up to the next blank and drops that blank from rest; with no blank left it
  // takes everything and leaves rest empty.
  auto word = [&rest]() {
    const std::size_t blank = rest.find(' ');
    const std::string_view taken = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return taken;
  };
  auto handshake = [](std::string_view w) { return w == "DSR/DTS" || w == "Xon/Xoff"; };
  // 17 is the length of "sem porta aberta " with its trailing blank.
  if (StartsWith(rest, "sem porta aberta ")) {
    row.link.port = 0;
    rest.remove_prefix(17);
  } else {
    const std::string_view port = word();
    // "Com" must be followed by exactly one digit, so "Com3" gives port 3.
    if (port.size() != 4 || !StartsWith(port, "Com") || !IsDigits(port.substr(3))) return false;
    row.link.port = port[3] - '0';
  }
  std::string_view next = word();
  // A device's word, unless the handshake and the milliseconds come at once.
  if (!handshake(next) || IsDigits(rest.substr(0, rest.find(' ')))) {
    if (!handshake(next)) {
      row.link.device = FromOneLine(next);
      next = word();
    }
  } else {
    row.link.device = FromOneLine(next);
    next = word();
  }
  if (!handshake(next)) return false;
  row.link.xonXoff = next == "Xon/Xoff";
  const std::string_view ms = word();
  // The milliseconds must be a word of digits followed by "ms"; tail is what comes after, empty
  // for a plain reply.
  if (!IsDigits(ms, 1, 18) || !StartsWith(rest, "ms")) return false;
  row.ms = std::stoll(std::string(ms));
  tail = rest.substr(2);
  if (StartsWith(tail, ", ")) tail.remove_prefix(2);
  return true;
}

// The words that say how an exchange went, and the link's message.
void ReadOutcome(std::string_view tail, JournalRow& row) {
  static constexpr std::string_view kLinkError = "erro no acesso à porta: ";
  // An empty remark is a whole reply; a remark matching none of these phrases leaves the outcome
  // as the row already had it.
  if (tail.empty()) {
    row.result.outcome = Outcome::Reply;
  } else if (StartsWith(tail, "sem resposta")) {
    row.result.outcome = Outcome::Silent;
  } else if (StartsWith(tail, "resposta cortada")) {
    row.result.outcome = Outcome::Cut;
  } else if (StartsWith(tail, "resposta sem")) {
    row.result.outcome = Outcome::Unterminated;
  } else if (StartsWith(tail, kLinkError)) {
    row.result.outcome = Outcome::LinkError;
    // FromOneLine undoes the escapes the formatter wrote with OneLine, giving back the link's
    // message byte for byte.
    row.result.error = FromOneLine(tail.substr(kLinkError.size()));
  }
}

// "leitura de N linhas gravada em FILE" / "leitura interrompida (ENDING)
// após N linhas gravadas em FILE".
bool ReadCaptureTail(std::string_view tail, JournalRow& row) {
  static constexpr std::string_view kWhole = "leitura de ";
  static constexpr std::string_view kStopped = "leitura interrompida (";
  std::string_view rest;
  if (StartsWith(tail, kWhole)) {
    row.whole = true;
    rest = tail.substr(kWhole.size());
  } else if (StartsWith(tail, kStopped)) {
    // The ending closes at the first ") após " that a count of lines follows.
    static constexpr std::string_view kAfter = ") após ";
    row.whole = false;
    // The ending is escaped text that may itself hold ") após ", so the search moves past each
    // match until one is followed by a digit. With "(x) após y) após 12 linhas ..." it stops at
    // the second match.
    std::size_t close = kStopped.size();
    for (;; ++close) {
      close = tail.find(kAfter, close);
      if (close == std::string_view::npos) return false;
      if (IsDigits(tail.substr(close + kAfter.size(), 1))) break;
    }
    row.ending = FromOneLine(tail.substr(kStopped.size(), close - kStopped.size()));
    rest = tail.substr(close + kAfter.size());
  } else {
    return false;
  }
  std::size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  // Nine digits at most keep the count within a 32-bit long, so stol cannot overflow.
  if (digits == 0 || digits > 9) return false;
  row.lines = std::stol(std::string(rest.substr(0, digits)));
  // The file is everything after the first " em ", up to the end of the line.
  const std::size_t in = rest.find(" em ");
  if (in == std::string_view::npos) return false;
  row.file = FromOneLine(rest.substr(in + 4));
  // Only a matched capture remark marks the row as a capture; any other row keeps its first kind,
  // and ReadOutcome reads its remark as an exchange's.
  row.kind = JournalRow::Kind::Capture;
  return true;
}

JournalStamp StampOf(const std::string& when) {
  JournalStamp stamp;
  // A malformed stamp gives a default stamp instead of failing; the offsets follow kForm, with the
  // year at 0, the month at 5, the hour at 11 and the milliseconds at 20.
  if (!IsStamp(when)) return stamp;
  auto number = [&when](std::size_t at, std::size_t size) { return std::stoi(when.substr(at, size)); };
  stamp.when = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
  stamp.millisecond = number(20, 3);
  return stamp;
}

}  // namespace

std::vector<JournalRow> ReadJournal(std::string_view text, std::size_t most) {
  std::deque<JournalRow> rows;
  // A deque keeps pointers to its other elements valid through push_back and pop_front, so open
  // stays usable while rows are added or the oldest is dropped.
  JournalRow* open = nullptr;  // the entry whose step and reply lines follow
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline runs to the end; at then passes the size and the loop ends.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Dropping a trailing CR lets a file with CRLF line ends read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (StartsWith(line, "# ") && IsStamp(line.substr(2))) {
      JournalRow row;
      row.when = std::string(line.substr(2, 23));
      std::string_view tail;
      // 26 is "# " plus the 23-character stamp plus a blank. A stamp line that does not parse
      // closes any open row, so the lines after it are not attached to the previous entry.
      if (line.size() < 26 || !ReadLead(line.substr(26), row, tail)) {
        open = nullptr;
        continue;
      }
      if (!ReadCaptureTail(tail, row)) ReadOutcome(tail, row);
      rows.push_back(std::move(row));
      // most = 0 keeps every row; otherwise the oldest is dropped, leaving the last `most`.
      if (most && rows.size() > most) rows.pop_front();
      open = &rows.back();
      continue;
    }
    if (!open) continue;
    std::string error;
    if (open->kind == JournalRow::Kind::Exchange) {
      // The step, commented out when the line failed.
      std::string_view step = line;
      if (StartsWith(step, "# raw ")) step.remove_prefix(2);
      // Only the first raw line after the comment is taken as the command; the "# raw" form is the
      // commented step of a failed line.
      if (StartsWith(step, "raw ") && open->command.empty()) {
        DecodeRaw(step.substr(4), open->command, error);
      } else if (StartsWith(line, "# resposta: ")) {
        DecodeRaw(line.substr(12), open->result.reply, error);
        // "# resposta: " is an exchange's last line; a silent exchange has none, so its row stays
        // open until the next stamp line, where it is closed without effect.
        open = nullptr;  // the entry's last line
      }
    } else {
      std::string_view step = line;
      if (StartsWith(step, "# capture ")) step.remove_prefix(2);
      if (StartsWith(step, "capture ")) {
        std::string_view words = step.substr(8);
        // " lines N" follows only a whole capture's words; when it is missing, npos makes substr
        // keep all the words.
        const std::size_t lines = words.find(" lines ");
        open->reading = FromOneLine(words.substr(0, lines));
        open = nullptr;
      }
    }
  }
  return std::vector<JournalRow>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

JournalExchange ExchangeOf(const JournalRow& row) {
  JournalExchange entry;
  entry.stamp = StampOf(row.when);
  entry.link = row.link;
  entry.command = row.command;
  entry.result = row.result;
  entry.ms = row.ms;
  return entry;
}

JournalCapture CaptureOf(const JournalRow& row) {
  JournalCapture entry;
  entry.stamp = StampOf(row.when);
  entry.link = row.link;
  entry.file = row.file;
  entry.lines = row.lines;
  entry.whole = row.whole;
  entry.ending = row.ending;
  entry.ms = row.ms;
  // The request back from its words.
  const std::size_t blank = row.reading.find(' ');
  // The words are the kind, then the start and the end. The end takes everything after the second
  // blank, and an unknown kind leaves the request as it was default-built.
  if (const auto kind = capture::ReadingKindOf(row.reading.substr(0, blank))) {
    entry.reading.kind = *kind;
    if (blank != std::string::npos) {
      const std::string range = row.reading.substr(blank + 1);
      const std::size_t second = range.find(' ');
      entry.reading.start = range.substr(0, second);
      if (second != std::string::npos) entry.reading.end = range.substr(second + 1);
    }
  }
  return entry;
}

}  // namespace ecf::script
