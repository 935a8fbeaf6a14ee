// Fixed command layouts: each command's body (what stands between ESC "." NN
// and "}") as a run of fields of fixed width, and the check of a body against
// them. Commands whose body grows with a list are parsed by their handlers.
#pragma once
#include <string>
#include <vector>

#include "protocol/digits.h"

namespace ecf::emu {

enum class FieldKind {
  Any,     // any characters
  Digits,  // digits only
  Flag,    // "S" or "N"
  OneOf,   // one character out of `allowed`
  Number,  // at least one digit, then only spaces (a number left in a space-padded box)
};

struct Field {
  FieldKind kind = FieldKind::Any;
  int width = 1;
  const char* allowed = "";  // OneOf only
};

using Layout = std::vector<Field>;

// The fields of a body cut by the layout it matched.
struct Fields {
  int form = 0;                     // index of the matching layout among the command's forms
  std::string body;                 // the whole body
  std::vector<std::string> values;  // one text per field of that layout

  const std::string& operator[](size_t i) const { return values.at(i); }
};

int LayoutWidth(const Layout& layout);
bool FieldMatches(const Field& field, const std::string& text);
// Cuts `body` by the first form whose width and fields it matches; false
// when none does.
bool MatchLayouts(const std::vector<Layout>& forms, const std::string& body, Fields& out);

// Small helpers shared by the handlers.
long long ToNumber(const std::string& digits);  // digits (then spaces) to a number; 0 when none

}  // namespace ecf::emu

namespace ecf::emu {

inline Field TextField(int width) { return {FieldKind::Any, width, ""}; }
inline Field DigitField(int width) { return {FieldKind::Digits, width, ""}; }
inline Field NumberField(int width) { return {FieldKind::Number, width, ""}; }
inline Field FlagField() { return {FieldKind::Flag, 1, ""}; }
inline Field ChoiceField(const char* allowed) { return {FieldKind::OneOf, 1, allowed}; }

}  // namespace ecf::emu
