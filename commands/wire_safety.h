// What a user's text may carry to the printer. The printer ends a frame at
// the first "}" and starts one at ESC, so a box holding either (or any other
// control byte) could smuggle a second command behind the one composed:
// such texts are refused before anything is composed or sent. The reading
// commands' dates, times and reduction numbers are checked to be what they
// claim, for the same reason: their characters are copied by position.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "commands/panel_def.h"
#include "protocol/digits.h"
#include "commands/panel_record.h"

namespace ecf {

// True for ESC, "}", every other byte below 32, and 127.
bool IsWireUnsafe(char c);
// True when the text holds at least one such byte.
bool HoldsWireUnsafe(std::string_view text);

// The value checks, one form each (the formats the commands copy by position).
bool IsDateDDMMYYYY(std::string_view text);  // "14/12/2023", a day that exists
bool IsDateDDMMYY(std::string_view text);    // "14/12/23", a day that exists
bool IsTimeHHMMSS(std::string_view text);    // "10:20:30", a real time of day

// Numbers. The characters a number box takes as they are typed or pasted
// ("" for a text box).
const char* NumberCharacters(NumberForm form);
// The box's text is a number of its form: blanks aside, digits (a whole
// number) or digits with "." and at most one "," after them and a leading
// "-" (a decimal one). A text holding no digit and nothing else than
// blanks and marks is a box left blank, which passes (its normaliser or
// the command fills it in); a text box passes whatever it holds.
bool IsNumberText(NumberForm form, std::string_view text);

enum class WireFault {
  ControlByte,   // ESC, "}" or a control byte in a box or list
  NotReduction,  // a reduction number box holds no reduction number
  NotDate,       // a date box holds no whole date of its form
  NotTime,       // a time box holds no whole time
  NotNumber,     // a number box (price, quantity, value...) holds no number
};

struct WireRefusal {
  WireFault fault = WireFault::ControlByte;
  std::string control;  // object name of the box ("EdDescricao")
  std::string label;    // its label, cp1252, without the closing ":" ("Descrição"); "" for a list box
  std::string message;  // the whole message for the user, cp1252, naming the box
};

// The first box (list boxes of the list builders included) of command
// `number`'s panel, in tab order, whose text holds a byte IsWireUnsafe
// refuses. Commands without a panel hold no text and pass.
std::optional<WireRefusal> FindUnsafeText(int number, const PanelRecord& record);

// The first date, time or reduction box of the reading commands whose value is
// not what it claims: 14 (EdData DD/MM/YYYY), 15 (EdRedIni, EdRedFim: four
// digits, as they travel), 16 (EdDataIni, EdDataFim DD/MM/YY), 35 (EdHora35
// HH:MM:SS, EdData35 DD/MM/YY) and 53 (EdTavoIni, EdTavoFim: up to four digits,
// spaces aside, for the reading by reductions, which pads them; DD/MM/YYYY for
// the reading by dates; nothing for the Leitura X).
std::optional<WireRefusal> FindInvalidValue(int number, const PanelRecord& record);

// Every check, the bytes first, then the reading's values, then the
// numbers (the first number box of the panel, in tab order, whose text is
// no number of its form, IsNumberText): what "&Executa", ecfctl compose and ecfctl send run before
// composing.
std::optional<WireRefusal> CheckBeforeSending(int number, const PanelRecord& record);

// The messages, for a box named `control` whose label is `label` (cp1252);
// tools that check a text of their own (a range on a command line) reuse them.
std::string UnsafeTextMessage(const std::string& label, const std::string& control);
std::string InvalidValueMessage(WireFault fault, const std::string& label, const std::string& control,
                                const std::string& form);

}  // namespace ecf
