/*
 * Parses a VCL-style "mask;save;blank" into slots, each either a literal character or an input
 * position with a letter case, plus the reverse flag, the save-literals flag and the blank
 * character. From the slots it builds the matching Qt input mask and converts between the stored
 * text and the display, in which every slot holds one character. The remaining methods read a
 * display to find the filled inputs, whether all of them are filled, and where entering or
 * clicking puts the cursor.
 */
#include "platform/vcl/edit_mask.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vcl {
namespace {

constexpr char kInputChars[] = "09#LlAaCc";
// Characters with a meaning of their own in a Qt input mask.
constexpr char kQtMetaChars[] = "AaNnXx90DdHhBb#><!{}[]\\;";

// strchr would match the string's terminator when given '\0', which is why '\0' is excluded
// explicitly.
bool IsInputChar(char c) { return c != '\0' && std::strchr(kInputChars, c) != nullptr; }

char QtInputChar(char vclChar) {
  switch (vclChar) {
    // VCL's '0' and '9' are swapped relative to Qt's; every other character maps to the same or an
    // obvious counterpart.
    case '9': return '0';  // digit or nothing: Qt's "0"
    case '0': return '9';  // digit, required: Qt's "9"
    case 'L': return 'A';  // letter, required
    case 'l': return 'a';
    case 'A': return 'N';  // letter or digit, required
    case 'a': return 'n';
    case 'C': return 'X';  // any character, required
    case 'c': return 'x';
    default: return vclChar;  // "#" means the same in both
  }
}

// The written mask's three fields; a "\" escapes the next character of the
// first field, so an escaped ";" stays in the mask.
void SplitFields(const std::string& written, std::string& mask, std::string& save, std::string& blank) {
  // For example, "99\;9;0;_" gives mask "99\;9", save "0" and blank "_". A backslash that ends the
  // string is copied as a plain character. The second field knows no escapes.
  std::size_t i = 0;
  for (; i < written.size(); ++i) {
    if (written[i] == '\\' && i + 1 < written.size()) {
      mask += written[i];
      mask += written[++i];
      continue;
    }
    if (written[i] == ';') break;
    mask += written[i];
  }
  // Without a ';' the save and blank fields stay empty.
  if (i >= written.size()) return;
  const std::size_t second = written.find(';', i + 1);
  save = written.substr(i + 1, second == std::string::npos ? std::string::npos : second - i - 1);
  if (second != std::string::npos) blank = written.substr(second + 1);
}

}  // namespace

EditMask EditMask::Parse(const std::string& written) {
  EditMask m;
  m.written_ = written;
  std::string mask, save, blank;
  SplitFields(written, mask, save, blank);
  // Literals are saved unless the save field starts with '0', so an empty field saves them. With
  // an empty third field, blank_ keeps its default.
  m.saveLiterals_ = save.empty() || save[0] != '0';
  if (!blank.empty()) m.blank_ = blank[0];

  Case current = Case::Keep;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    Slot slot;
    if (c == '!') {
      m.reverse_ = true;
      continue;
    }
    // "<>" must be tested before a lone '<', since it returns to unchanged case; case markers and
    // '!' take no slot.
    if (c == '<' && i + 1 < mask.size() && mask[i + 1] == '>') {
      current = Case::Keep;
      ++i;
      continue;
    }
    if (c == '>' || c == '<') {
      current = c == '>' ? Case::Upper : Case::Lower;
      continue;
    }
    if (c == '\\' && i + 1 < mask.size()) {
      slot.literal = true;
      slot.ch = mask[++i];
    } else if (IsInputChar(c)) {
      slot.ch = c;
      slot.letterCase = current;
    } else {
      slot.literal = true;
      slot.ch = c == '_' ? ' ' : c;  // "_" in the mask stands for a fixed blank
    }
    m.slots_.push_back(slot);
  }
  return m;
}

// Input slots 'C' and 'c' reach the default case, which accepts any character except '\0' and the
// blank.
bool EditMask::Accepts(const Slot& slot, char c) const {
  const auto u = static_cast<unsigned char>(c);
  switch (slot.ch) {
    case '0':
    case '9': return std::isdigit(u) != 0;
    case '#': return std::isdigit(u) != 0 || c == '+' || c == '-';
    case 'L':
    case 'l': return std::isalpha(u) != 0;
    case 'A':
    case 'a': return std::isalnum(u) != 0;
    default: return c != '\0' && c != blank_;
  }
}

char EditMask::Cased(const Slot& slot, char c) const {
  const auto u = static_cast<unsigned char>(c);
  if (slot.letterCase == Case::Upper) return static_cast<char>(std::toupper(u));
  if (slot.letterCase == Case::Lower) return static_cast<char>(std::tolower(u));
  return c;
}

// A case marker is written only when the case differs from the previous input slot's, starting
// from Keep. So ">LL<ll" becomes ">AA<aa" followed by ';' and the blank. Literals that Qt treats
// as meta characters are escaped.
std::string EditMask::QtInputMask() const {
  if (IsEmpty()) return {};
  std::string qt;
  Case current = Case::Keep;
  for (const Slot& slot : slots_) {
    if (slot.literal) {
      if (std::strchr(kQtMetaChars, slot.ch)) qt += '\\';
      qt += slot.ch;
      continue;
    }
    if (slot.letterCase != current) {
      qt += slot.letterCase == Case::Upper ? ">" : slot.letterCase == Case::Lower ? "<" : "!";
      current = slot.letterCase;
    }
    qt += QtInputChar(slot.ch);
  }
  qt += ';';
  qt += blank_;
  return qt;
}

std::string EditMask::EmptyDisplay() const { return Lay({}, blank_); }

// The display is read slot by slot, and a position past its end counts as blank. For mask "99/99",
// "12/__" gives "12__", which trims to "12"; reverse_ trims leading blanks instead. Blanks left
// inside become spaces.
std::string EditMask::DataFromDisplay(const std::string& display) const {
  std::string data;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].literal) continue;
    data += i < display.size() ? display[i] : blank_;
  }
  if (reverse_) {
    const std::size_t first = data.find_first_not_of(blank_);
    data.erase(0, first == std::string::npos ? data.size() : first);
  } else {
    const std::size_t last = data.find_last_not_of(blank_);
    data.erase(last == std::string::npos ? 0 : last + 1);
  }
  for (char& c : data)
    if (c == blank_) c = ' ';
  return data;
}

// The data is cut to the number of inputs and padded with spaces at the end, or at the start when
// reverse_ is set. Spaces then show as `empty`, so "12" under "99/99" shows as "12/__" with '_'.
std::string EditMask::Lay(const std::string& data, char empty) const {
  std::size_t inputs = 0;
  for (const Slot& slot : slots_) inputs += slot.literal ? 0 : 1;
  std::string padded = data.substr(0, inputs);
  if (reverse_)
    padded.insert(0, inputs - padded.size(), ' ');
  else
    padded.append(inputs - padded.size(), ' ');

  std::string shown;
  std::size_t next = 0;
  for (const Slot& slot : slots_) {
    if (slot.literal) {
      shown += slot.ch;
      continue;
    }
    const char c = padded[next++];
    shown += c == ' ' ? empty : c;
  }
  return shown;
}

std::string EditMask::TextFromDisplay(const std::string& display) const {
  if (IsEmpty()) return display;
  const std::string data = DataFromDisplay(display);
  // With saved literals the text is the full display with spaces for blanks; otherwise it holds
  // the input characters only.
  return saveLiterals_ ? Lay(data, ' ') : data;
}

std::string EditMask::DisplayFromText(const std::string& text) const {
  if (IsEmpty()) return text;
  std::string data;
  if (saveLiterals_) {
    // The text stands position by position under the mask, literals included.
    std::size_t k = 0;
    // A literal in the text is skipped only when it matches. So "1234" under "99/99" still fills
    // all four inputs, since the '/' slot takes nothing from the text.
    for (const Slot& slot : slots_) {
      if (k >= text.size()) break;
      if (slot.literal) {
        if (text[k] == slot.ch) ++k;
        continue;
      }
      const char c = text[k++];
      // A character the slot refuses becomes a space and so shows as a blank.
      data += Accepts(slot, c) ? Cased(slot, c) : ' ';
    }
  } else {
    std::size_t k = 0;
    for (const Slot& slot : slots_) {
      if (slot.literal) continue;
      if (k >= text.size()) break;
      const char c = text[k++];
      data += Accepts(slot, c) ? Cased(slot, c) : ' ';
    }
  }
  return Lay(data, blank_);
}

bool EditMask::Filled(const std::string& display, std::size_t i) const {
  return i < display.size() && !slots_[i].literal && display[i] != blank_;
}

// One past the last filled input; for "12/3_" that is 4, and 0 when nothing is filled.
int EditMask::TypedEnd(const std::string& display) const {
  for (std::size_t i = slots_.size(); i > 0; --i)
    if (Filled(display, i - 1)) return static_cast<int>(i);
  return 0;
}

bool EditMask::IsWhole(const std::string& display) const {
  if (IsEmpty()) return false;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].literal && !Filled(display, i)) return false;
  return true;
}

// For "1_/_5" the typed end is 5 and no input follows it, so the second loop returns 1.
int EditMask::EntryPosition(const std::string& display) const {
  if (IsWhole(display)) return 0;
  // The first input position at or after the end of what was typed...
  for (std::size_t i = static_cast<std::size_t>(TypedEnd(display)); i < slots_.size(); ++i)
    if (!slots_[i].literal) return static_cast<int>(i);
  // ...or, the last one being typed, the first empty one before it.
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].literal && !Filled(display, i)) return static_cast<int>(i);
  return 0;
}

bool EditMask::HasInputFrom(int position) const {
  // Negative positions count from 0.
  for (std::size_t i = static_cast<std::size_t>(std::max(position, 0)); i < slots_.size(); ++i)
    if (!slots_[i].literal) return true;
  return false;
}

bool EditMask::ClickSelectsAll(const std::string& display, int wanted, bool entering) const {
  // A click selects everything only when every input is filled, and only if the click also gave
  // the focus or landed at or past the typed end.
  return IsWhole(display) && (entering || wanted >= TypedEnd(display));
}

int EditMask::ClickPosition(const std::string& display, int wanted) const {
  if (IsEmpty()) return wanted;
  // A click inside the typed text keeps its place; anywhere else it moves to the entry position.
  if (wanted >= 0 && wanted < TypedEnd(display)) return wanted;
  return EntryPosition(display);
}

}  // namespace vcl
