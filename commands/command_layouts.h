// The layouts of the printer's commands: for every number the printer
// knows, the forms its body (what stands between ESC "." NN and "}") may
// take, each a run of fields with a name, and the match of a body against
// them. The emulated printer refuses what matches no form; the monitor and
// the decoder cut what passes by the same table.
//
// A field is named after the control of the command's panel whose text or
// state it carries ("EdCodigo", "Sim13"); a field that no single control
// fills (a radio group's letter, a repeated list entry, a fixed mark) has a
// short descriptive name ("tipo", "atributo"). A form is a run of fields,
// then optionally an entry (a run of fields) repeated a number of times, as
// in the lists the list-builder buttons make.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ecf {

enum class FieldKind {
  Any,            // any characters
  NotBlank,       // any characters but not all blanks
  Digits,         // digits only
  Flag,           // "S" or "N"
  OneOf,          // one character out of `allowed`
  Number,         // at least one digit, then only blanks (a number left in a blank-padded box)
  BlankOrNumber,  // all blanks, or a Number
  Literal,        // exactly the text `allowed`
  Hex,            // hexadecimal digits
  UpTo,           // characters other than allowed[0], as many as come before it
};

struct Field {
  FieldKind kind = FieldKind::Any;
  int width = 1;             // characters; for a field of varying width, the most
  int minWidth = -1;         // -1: exactly `width`; else the fewest (Digits, Hex and UpTo only)
  const char* allowed = "";  // OneOf: the characters; Literal: the text; UpTo: its stop character
  const char* name = "";
  bool control = false;        // `name` is the object name of a control of the command's panel
  bool opensOptional = false;  // in an entry: this field and the rest of the entry come only
                               // when this (Literal) field is there

  bool Varies() const { return minWidth >= 0; }
};

constexpr int kUnboundedEntries = 1 << 20;

struct Form {
  std::vector<Field> fields;  // in order
  std::vector<Field> entry;   // repeated after `fields`; empty for none
  int minEntries = 0;
  int maxEntries = 0;
};

struct CommandLayout {
  int number = 0;
  std::vector<Form> forms;  // tried in order; the first that matches wins
};

// Every command the printer knows, in ascending number.
const std::vector<CommandLayout>& CommandLayouts();
// The layout of a number, or null for a number the printer does not know.
const CommandLayout* FindLayout(int number);

// One field of a body cut by the form it matched.
struct CutField {
  const Field* field = nullptr;
  std::string_view text;   // within the body given to MatchLayout
  std::size_t offset = 0;  // where it starts in the body
  int entry = 0;           // 0 for the form's own fields, 1 and on for its entries
};

// Where a body fails its layout: the field (of the form that went furthest
// into the body) and why, in Portuguese (UTF-8).
struct LayoutProblem {
  int form = 0;
  std::string field;  // the field's name; "" when the body has characters past the form's last field
  int entry = 0;      // as in CutField
  std::size_t offset = 0;
  std::string why;

  std::string Text() const;  // "EdQtde: ..." or the why alone
};

struct LayoutMatch {
  bool fits = false;
  int form = -1;                 // when it fits
  std::vector<CutField> fields;  // when it fits, in the order of the body
  LayoutProblem problem;         // when it does not
};

// Cuts `body` by the first form of `layout` it matches. The views in the
// result point into `body`.
LayoutMatch MatchLayout(const CommandLayout& layout, std::string_view body);

// Whether one piece of text fits one field of fixed width.
bool FieldFits(const Field& field, std::string_view text);

}  // namespace ecf
