/*
 * Turns a reading request between three forms: a range as a person types it, the capture start
 * command that carries it, and the words of a script's capture step. ParseReadingRequest brings
 * each end into the carried form through Carried (a four-digit reduction, or a DDMMYY date).
 * Command and Words write that form back out. ReadingOfCommand reads a start command back and
 * accepts only ranges already in the carried form, so what one parse takes the other gives back
 * unchanged.
 */
#include "protocol/digits.h"
#include "capture/reading_request.h"

#include "commands/clock.h"
#include "protocol/frames.h"
#include "protocol/line_text.h"

namespace ecf::capture {
namespace {

// DDMMYY of a day that exists.
bool CarriedDate(std::string_view text) {
  // Six digits pass only when, re-slashed as DD/MM/YY, ParseDate finds a real day: "311226" is
  // tried as "31/12/26".
  if (text.size() != 6 || !IsDigits(text)) return false;
  const std::string slashed =
      std::string(text.substr(0, 2)) + "/" + std::string(text.substr(2, 2)) + "/" + std::string(text.substr(4, 2));
  return ParseDate(slashed).has_value();
}

bool CarriedReduction(std::string_view text) { return text.size() == 4 && IsDigits(text); }

// One end of a range into its carried form; false when it is none.
bool Carried(ReadingKind kind, std::string_view text, std::string& field) {
  if (kind == ReadingKind::ByReductions) {
    // Reductions are padded on the left to four digits, so "15" becomes "0015"; "12345" is refused
    // for its length.
    if (!IsDigits(text) || text.size() > 4) return false;
    field = std::string(4 - text.size(), '0') + std::string(text);
    return true;
  }
  if (CarriedDate(text)) {
    field = std::string(text);
    return true;
  }
  // A text with no slash that is not six digits, such as "1226", is refused here before ParseDate
  // sees it.
  if (text.find('/') == std::string_view::npos) return false;
  const auto date = ParseDate(std::string(text));
  if (!date) return false;
  const std::string full = ShortDate(*date);  // DD/MM/YYYY
  // ShortDate gives DD/MM/YYYY, so characters 0-1, 3-4 and 8-9 make DDMMYY: "01/12/2026" becomes
  // "011226".
  field = full.substr(0, 2) + full.substr(3, 2) + full.substr(8, 2);
  return true;
}

}  // namespace

std::string ReadingRequest::Command() const {
  switch (kind) {
    case ReadingKind::LeituraX: return CaptureLeituraX();
    case ReadingKind::ByReductions: return CaptureByReductions(start, end);
    case ReadingKind::ByDates: return CaptureByDates(start, end);
  }
  // Reached only when kind holds a value outside the three enumerators; it falls back to the
  // Leitura X command.
  return CaptureLeituraX();
}

std::string ReadingRequest::Words() const {
  std::string words = std::to_string(Number());
  if (kind != ReadingKind::LeituraX) words += " " + start + " " + end;
  return words;
}

std::optional<ReadingKind> ReadingKindOf(std::string_view number) {
  if (number == "13") return ReadingKind::LeituraX;
  if (number == "15") return ReadingKind::ByReductions;
  if (number == "16") return ReadingKind::ByDates;
  return std::nullopt;
}

std::string ParseReadingRequest(ReadingKind kind, std::string_view start, std::string_view end, ReadingRequest& out) {
  ReadingRequest request;
  request.kind = kind;
  if (kind != ReadingKind::LeituraX) {
    const bool byDates = kind == ReadingKind::ByDates;
    const std::string_view texts[] = {start, end};
    std::string* fields[] = {&request.start, &request.end};
    const char* names[] = {byDates ? "a data inicial" : "a redução inicial",
                           byDates ? "a data final" : "a redução final"};
    // The ends are checked in order and the first one that fails ends the parse, so the message
    // names only that end and out is left as it was.
    for (int i = 0; i < 2; ++i) {
      if (Carried(kind, texts[i], *fields[i])) continue;
      return std::string(names[i]) +
             (byDates ? " deve ser uma data DDMMAA ou DD/MM/AAAA (ou DD/MM/AA) que exista"
                      : " deve ser um número de até quatro dígitos") +
             " (recebido '" + TerminalText(texts[i]) + "')";
    }
  }
  out = std::move(request);
  return {};
}

std::optional<ReadingRequest> ReadingOfCommand(std::string_view command) {
  if (command == CaptureLeituraX()) return ReadingRequest{};
  // ESC "." NN S E "#}", S and E of one width.
  if (command.size() < 8 || command[0] != kEsc || command[1] != '.' || command.substr(command.size() - 2) != "#}")
    return std::nullopt;
  const auto kind = ReadingKindOf(command.substr(2, 2));
  if (!kind || *kind == ReadingKind::LeituraX) return std::nullopt;
  // The range is whatever lies between the two-digit reading number and the closing "#}".
  const std::string_view range = command.substr(4, command.size() - 6);
  const std::size_t width = *kind == ReadingKind::ByReductions ? 4 : 6;
  // A reductions range must be exactly 8 characters and a dates range 12, so a command with
  // unpadded ends such as ESC ".151 10#}" is refused.
  if (range.size() != 2 * width) return std::nullopt;
  ReadingRequest request;
  request.kind = *kind;
  request.start = std::string(range.substr(0, width));
  request.end = std::string(range.substr(width));
  // Both ends are checked again, so a dates command naming a day that does not exist, or a
  // reduction with a non-digit, yields none.
  const bool carried = *kind == ReadingKind::ByReductions
                           ? CarriedReduction(request.start) && CarriedReduction(request.end)
                           : CarriedDate(request.start) && CarriedDate(request.end);
  if (!carried) return std::nullopt;
  return request;
}

}  // namespace ecf::capture
