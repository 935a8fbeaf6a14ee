// What a command or a reply on the wire says: a command's bytes cut into
// its number, its name in the catalogue and its fields by the command's
// layout (commands/command_layouts.h), or the field at fault and why; a
// reply's bytes into its status, code and payload (protocol/frames.h). For
// the monitor of a point-of-sale program and for any window that shows a
// session. What came off the wire (a body, a field's value, a payload)
// stays cp1252, as sent; names and messages are UTF-8. Std only.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "protocol/frames.h"

namespace ecf {

struct DecodedField {
  std::string name;      // see commands/command_layouts.h
  std::string value;     // as sent
  int entry = 0;         // 0 for the form's own fields, 1 and on for a list's entries
  bool control = false;  // named after a control of the command's panel
  bool mark = false;     // a fixed mark of the layout ("|", "{"), which says nothing of its own
};

struct DecodedCommand {
  bool framed = false;  // ESC "." NN body "}", its one "}" at the end
  std::string number;   // the two characters after ESC "." ("01", "++"); "" when not framed
  int numeric = -1;     // the number, or -1 when those are no digits
  std::string name;     // "Abrir cupom fiscal"; "" for a number the catalogue lacks
  bool known = false;   // the printer knows the command (ESC ".++}" included)
  bool fits = false;    // framed, known and the body fits a form of its layout
  int form = -1;        // the form it fits
  std::string body;     // what stands between the number and the "}"
  std::vector<DecodedField> fields;
  // When it does not fit: the field at fault ("" when the fault is no one
  // field's) and why, in Portuguese.
  std::string problemField;
  std::string problem;

  bool NextLine() const { return framed && number == "++"; }
  // ESC ".41N}": the interrupt of a reading.
  bool Interrupt() const { return fits && numeric == 41 && body == "N"; }
  // A start command in capture form (13#, 15 ...#, 16 ...#, 18#): its reply
  // is the reading's first line, and ESC ".++}" asks for the next.
  bool StartsReading() const;
};

// The name ESC ".++}" goes by: it has no entry in the catalogue.
extern const char kNextLineName[];  // "Próxima linha da leitura"

DecodedCommand DecodeCommand(std::string_view command);

struct DecodedReply {
  bool framed = false;  // "." status, four-character code, payload, "}"
  char status = 0;      // '+', '-', ']', or what stands there (0 for none)
  ReplyClass kind = ReplyClass::Success;
  std::string code;     // the four characters after the status ("" when fewer came)
  std::string payload;  // after the code, up to the "}" (or the end)
  // The printer's message: the payload of an error reply, "" otherwise.
  std::string message;
};

DecodedReply DecodeReply(std::string_view reply);

}  // namespace ecf
