/*
 * Builds the printer's command frames (ESC, '.', number, fields, '}') and classifies replies.
 * ParseReply reads a reply by positions counted from 1 and always yields a text, whatever the
 * reply holds.
 */
#include "protocol/frames.h"

namespace ecf {

const char kCommandTooLongMessage[] = "Comando excede 512 caracteres";

// OpenCommandFrame reserves room for the fields and the brace, so the two appends below need no
// reallocation.
std::string CommandFrame(std::string_view number, std::string_view fields) {
  std::string out = OpenCommandFrame(number, fields.size());
  out += fields;
  CloseCommandFrame(out);
  return out;
}

std::string OpenCommandFrame(std::string_view number, std::size_t fields) {
  std::string out;
  out.reserve(2 + number.size() + fields + 1);
  out += kEsc;
  out += '.';
  out += number;
  return out;
}

void CloseCommandFrame(std::string& frame) { frame += '}'; }

// Built once on first use and shared; every caller gets a reference to the same string.
const std::string& InterruptCommand() {
  static const std::string text = CommandFrame("41", "N");
  return text;
}

const std::string& NextLineCommand() {
  static const std::string text = CommandFrame("++", "");
  return text;
}

std::string CaptureLeituraX() { return CommandFrame("13", "#"); }

std::string CaptureByReductions(std::string_view start, std::string_view end) {
  return CommandFrame("15", std::string(start) + std::string(end) + "#");
}

std::string CaptureByDates(std::string_view start, std::string_view end) {
  return CommandFrame("16", std::string(start) + std::string(end) + "#");
}

bool FitsCommandBuffer(std::string_view text, std::string_view continuation) {
  return text.size() + continuation.size() <= kCommandBufferChars;
}

ParsedReply ParseReply(std::string_view reply) {
  ParsedReply parsed;
  // A reply shorter than two characters has no status and falls through to be parsed as a success.
  const char status = reply.size() >= 2 ? reply[1] : '\0';
  if (status == ']') {
    parsed.kind = ReplyClass::EndOfReading;
    parsed.text = std::string(reply);
    return parsed;
  }
  // Positions count from 1; 0 means "not found".
  const auto dot = reply.find('.');
  const auto brace = reply.find('}');
  const long p = dot == std::string_view::npos ? 0 : static_cast<long>(dot) + 1;
  const long b = brace == std::string_view::npos ? 0 : static_cast<long>(brace) + 1;
  // Example: '.' at index 1 and '}' at index 20 give p 2, b 21, start 8 and length 14, so up to 14
  // characters are taken from index 7.
  const long start = p + 6;  // 1-based
  const long length = b - 7;
  std::string payload;
  // A missing '}', or one before position 8, leaves length non-positive, and a start past the
  // reply leaves the payload empty; substr shortens a run that overruns the end.
  if (length > 0 && start >= 1 && start <= static_cast<long>(reply.size()))
    payload = std::string(reply.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
  parsed.text = "   " + payload;
  // '-' as the second character marks an error; any other status but ']' is a success.
  parsed.kind = status == '-' ? ReplyClass::Error : ReplyClass::Success;
  return parsed;
}

std::string ShowEscape(std::string_view text, std::string_view marker) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == kEsc)
      out += marker;
    else
      out += c;
  }
  return out;
}

}  // namespace ecf
