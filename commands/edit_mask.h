// Edit masks as the VCL writes them ("99/99/9999;1;_"): what a masked box
// shows and what its text reads. Pure text work, no widget: the masked edit
// box (masked_edit.h) applies it, and tests run it directly.
//
// A written mask has up to three fields separated by ";":
//   1. the mask: "9" an optional digit, "0" a required digit, "#" a digit or
//      sign, "L"/"l" a letter, "A"/"a" a letter or digit, "C"/"c" any
//      character (capital = required); "!" keeps blanks on the left rather
//      than on the right; ">" and "<" switch to capitals or small letters,
//      "<>" switches case back off; "\" makes the next character a literal;
//      every other character is a literal that stands in the box;
//   2. "0" when the literals stay out of the text, anything else (the
//      default) when they are part of it;
//   3. the character shown for an empty position (default "_").
// Positions hold single-byte characters.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ecf {

class EditMask {
 public:
  // "" gives the empty mask: the box behaves as a plain edit box.
  static EditMask Parse(const std::string& written);

  bool IsEmpty() const { return slots_.empty(); }
  bool SavesLiterals() const { return saveLiterals_; }
  char Blank() const { return blank_; }
  const std::string& Written() const { return written_; }
  // Number of positions the box shows.
  int Length() const { return static_cast<int>(slots_.size()); }

  // The same mask in the input-mask language of the Qt line edit.
  std::string QtInputMask() const;
  // What the box shows when nothing is typed ("__/__/____").
  std::string EmptyDisplay() const;

  // The box's text as the VCL reads it, from what the box shows: empty
  // positions at the open end dropped, the others read as spaces; literals
  // kept or dropped by the middle figure of the mask.
  std::string TextFromDisplay(const std::string& display) const;
  // What the box shows after its text has been set to `text` (a text of the
  // form TextFromDisplay gives: with its literals when the mask keeps them,
  // only the typed characters when it does not). Characters that a position
  // does not accept leave it empty.
  std::string DisplayFromText(const std::string& text) const;

  // Where the cursor goes in a box showing `display`. Typing needs an empty
  // position at or after the cursor, else the character is lost.
  //
  // Every input position holds a character (nothing left to fill in).
  bool IsWhole(const std::string& display) const;
  // The place for entering the box: the first empty position that no typed
  // character follows (the end of what was typed); when the last position
  // is typed, the first empty one; 0 for a whole box.
  int EntryPosition(const std::string& display) const;
  // Where a click at `wanted` puts the cursor: there when it falls within
  // what was typed (to mend it), else at the entry position.
  int ClickPosition(const std::string& display, int wanted) const;
  // A click selects a whole value: the click that enters the box, or one
  // past the value's end (where nothing could be added).
  bool ClickSelectsAll(const std::string& display, int wanted, bool entering) const;
  // An input position stands at or after `position` (a character typed
  // there has somewhere to go).
  bool HasInputFrom(int position) const;

  // What typing does. A character typed with the cursor at `cursor`, or
  // over the positions selected from `selectionStart` on when
  // `selectionLength` is above 0: true when the box takes it, that is when
  // an input position there or after it accepts the character, or, with
  // nothing selected, when it is a literal standing there or after it (the
  // cursor then moves past it, as typing "01/" does). A character the box
  // does not take must leave the box as it is: a selection stays selected.
  bool TakesKey(char c, int cursor, int selectionStart, int selectionLength) const;

  // What position `i` shows once `c` is typed there, as the box lays its
  // text out again: the character (its case as the position sets it), the
  // blank where the position does not take it, a literal as it stands.
  // Depends on that position alone: the others keep their places.
  char ShownOnceTyped(std::size_t i, char c) const;

  // What a paste does. The value a pasted text plainly is, as the box shows
  // it whole, or nothing when it is none (the box stays as it was). Blanks
  // around the text do not count, nor does the mask's own separator there. For a mask of digit
  // groups (a date, a time, a reduction, a rate, the time-out) the text is
  // read as its groups: each group's digits separated by the mask's
  // literal, or by one of its stand-ins ("-" or "." in a date, "." in a
  // time or before decimals), a short group taking zeros in front
  // ("1/12/26" reads 01/12/26), decimals taking zeros behind ("5" in a rate
  // reads 05,00), a four-digit year shortened to a two-digit year box;
  // every digit of the box in one run ("011226") is read position by
  // position. A date must be a day of the calendar and a time a time of
  // day. Any other mask takes the text's characters, literals aside, each
  // where its position accepts it.
  std::optional<std::string> DisplayFromPaste(std::string_view pasted) const;

 private:
  enum class Case { Keep, Upper, Lower };
  struct Slot {
    bool literal = false;
    char ch = ' ';  // the literal, or the mask character of an input position
    Case letterCase = Case::Keep;
  };

  bool Accepts(const Slot& slot, char c) const;
  bool OnlyDigits() const;
  std::optional<std::string> DigitGroupsFromPaste(std::string_view text) const;
  bool Filled(const std::string& display, std::size_t i) const;
  // Just past the last typed input position (0 when none is typed).
  int TypedEnd(const std::string& display) const;
  char Cased(const Slot& slot, char c) const;
  // Input characters of the text in order, blanks as spaces.
  std::string DataFromDisplay(const std::string& display) const;
  // Shows `data` (one character per input position, open end trimmed) in
  // the box, literals between, `empty` for positions without data.
  std::string Lay(const std::string& data, char empty) const;

  std::string written_;
  std::vector<Slot> slots_;
  bool saveLiterals_ = true;
  char blank_ = '_';
  bool reverse_ = false;  // "!": blanks kept on the left
};

// What a paste into a box without a mask inserts: `pasted` with line ends
// around it dropped (and every blank around it too when the box takes only
// `accepted` characters), or nothing when a character is not among
// `accepted` ("" takes any) or the text would not fit the `room` left
// (characters, counted as the box counts them). A box never cuts a paste
// short in silence.
std::optional<std::string> PlainPaste(std::string_view pasted, std::string_view accepted, int room);

}  // namespace ecf
