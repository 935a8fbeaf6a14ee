/*
 * Splits command and reply frames into their parts for display. DecodeCommand checks the ESC "."
 * NN ... "}" frame and handles "++" apart. It then takes a name from the catalogue and the fields
 * from the layout, stopping with a Portuguese problem text at the first step that fails.
 * DecodeReply cuts a reply at fixed offsets.
 */
#include "commands/frame_decoder.h"

#include "commands/catalogue.h"
#include "commands/command_layouts.h"
#include "protocol/digits.h"
#include "protocol/text_cp1252.h"

namespace ecf {

const char kNextLineName[] = "Próxima linha da leitura";

bool DecodedCommand::StartsReading() const {
  if (!fits) return false;
  if (numeric == 13) return body == "#";
  // The second form of 15, 16 and 18 is the capture form.
  return (numeric == 15 || numeric == 16 || numeric == 18) && form == 1;
}

DecodedCommand DecodeCommand(std::string_view command) {
  DecodedCommand out;
  // Needs at least ESC, ".", two number characters and "}", and find must land on the last
  // character, so a "}" earlier in the body fails the frame.
  out.framed =
      command.size() >= 5 && command[0] == kEsc && command[1] == '.' && command.find('}') == command.size() - 1;
  if (!out.framed) {
    out.problem = "não é um quadro de comando (ESC \".\" NN ... \"}\", um só \"}\", no fim)";
    return out;
  }
  out.number = std::string(command.substr(2, 2));
  // The body drops the four leading characters and the closing "}": for ESC ".01X}" it is "X".
  out.body = std::string(command.substr(4, command.size() - 5));
  if (out.number == "++") {
    out.name = kNextLineName;
    out.known = true;
    out.fits = out.body.empty();
    if (!out.fits) out.problem = "o pedido da próxima linha não leva nada depois de \"++\"";
    return out;
  }
  // A number that is not two digits keeps numeric at -1, which skips the layout lookup below and
  // reports the command as unknown.
  if (IsDigits(out.number)) out.numeric = (out.number[0] - '0') * 10 + (out.number[1] - '0');
  if (const CatalogueEntry* entry = Lookup(out.numeric); entry && !entry->hint.empty())
    out.name = Utf8FromCp1252(entry->hint);
  const CommandLayout* layout = out.numeric >= 0 ? FindLayout(out.numeric) : nullptr;
  if (!layout) {
    out.problem = "comando " + out.number + " desconhecido pela impressora";
    return out;
  }
  out.known = true;
  const LayoutMatch match = MatchLayout(*layout, out.body);
  if (!match.fits) {
    out.problemField = match.problem.field;
    out.problem = match.problem.Text();
    return out;
  }
  out.fits = true;
  out.form = match.form;
  out.fields.reserve(match.fields.size());
  for (const CutField& cut : match.fields) {
    DecodedField field;
    field.name = cut.field->name;
    field.value = std::string(cut.text);
    field.entry = cut.entry;
    field.control = cut.field->control;
    // Only a literal field of the layout that is not named after a control counts as a mark.
    field.mark = cut.field->kind == FieldKind::Literal && !cut.field->control;
    out.fields.push_back(std::move(field));
  }
  return out;
}

DecodedReply DecodeReply(std::string_view reply) {
  DecodedReply out;
  out.kind = ParseReply(reply).kind;
  out.status = reply.size() >= 2 ? reply[1] : 0;
  const bool brace = !reply.empty() && reply.back() == '}' && reply.find('}') == reply.size() - 1;
  out.framed =
      reply.size() >= 7 && reply[0] == '.' && brace && (out.status == '+' || out.status == '-' || out.status == ']');
  // Code and payload are cut even from an unframed reply, so a malformed one still shows what it
  // holds.
  if (reply.size() >= 2) out.code = std::string(reply.substr(2, 4));
  if (reply.size() > 6) {
    const std::size_t end = reply.find('}');
    out.payload = std::string(reply.substr(6, end == std::string_view::npos ? std::string_view::npos : end - 6));
  }
  if (out.kind == ReplyClass::Error) out.message = out.payload;
  return out;
}

}  // namespace ecf
