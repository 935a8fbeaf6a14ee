// The printer's command and reply frames: the command shape, the fixed
// command texts the programs send on their own, and the reply parse.
#pragma once
#include <string>
#include <string_view>

namespace ecf {

constexpr char kEsc = 27;

// Largest command text (with its continuation) the link buffer holds; the
// buffer itself has one more byte for the terminator.
constexpr std::size_t kCommandBufferChars = 512;
// Largest reply the link libraries hand back.
constexpr std::size_t kReplyMaxChars = 255;

extern const char kCommandTooLongMessage[];  // "Comando excede 512 caracteres"

// ESC "." number fields "}".
std::string CommandFrame(std::string_view number, std::string_view fields);
// The same built in place: ESC "." number, room for `fields` characters,
// the fields appended by the caller, then CloseCommandFrame adds the "}".
std::string OpenCommandFrame(std::string_view number, std::size_t fields);
void CloseCommandFrame(std::string& frame);

// ESC ".41N}": stops the reading in progress.
const std::string& InterruptCommand();
// ESC ".++}": next line of the reading in progress.
const std::string& NextLineCommand();
// Capture forms of the three readings.
std::string CaptureLeituraX();                                                  // ESC ".13#}"
std::string CaptureByReductions(std::string_view start, std::string_view end);  // ESC ".15" S E "#}"
std::string CaptureByDates(std::string_view start, std::string_view end);       // ESC ".16" S E "#}"

// True when text followed by continuation fits the command buffer.
bool FitsCommandBuffer(std::string_view text, std::string_view continuation = {});

enum class ReplyClass { Success, Error, EndOfReading };

struct ParsedReply {
  ReplyClass kind = ReplyClass::Success;
  std::string text;  // three spaces and the payload, or the reply itself at the end of a reading
};

// Classifies a reply by its second character and extracts its payload: the
// run that starts 6 characters after the first "." and is (position of the
// first "}") - 7 characters long. Works on the whole reply as received,
// never cuts the result, and never fails.
ParsedReply ParseReply(std::string_view reply);

// ESC drawn visibly, for logs and memos: each ESC becomes the given marker.
std::string ShowEscape(std::string_view text, std::string_view marker = "<ESC>");

}  // namespace ecf
