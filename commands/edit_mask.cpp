#include "commands/edit_mask.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace ecf {
namespace {

constexpr char kInputChars[] = "09#LlAaCc";
// Characters with a meaning of their own in a Qt input mask.
constexpr char kQtMetaChars[] = "AaNnXx90DdHhBb#><!{}[]\\;";

bool IsInputChar(char c) { return c != '\0' && std::strchr(kInputChars, c) != nullptr; }

// Mask characters of positions that may stay empty.
bool IsOptional(char maskChar) { return maskChar != '\0' && std::strchr("9#lac", maskChar) != nullptr; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Characters that separate the parts of a date, a time or a number.
bool IsSeparator(char c) { return c != '\0' && std::strchr("/:.,-", c) != nullptr; }

// A pasted separator standing for the mask's literal between two groups.
bool SeparatesAs(char pasted, char literal) {
  if (pasted == literal) return true;
  switch (literal) {
    case '/': return pasted == '-' || pasted == '.';
    case ':':
    case ',': return pasted == '.';
    default: return false;
  }
}

int Number(const std::string& digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

bool IsLeapYear(int year, bool twoDigits) {
  if (twoDigits) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsCalendarDay(int day, int month, int year, bool twoDigitYear) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const int most = kDays[month - 1] + (month == 2 && IsLeapYear(year, twoDigitYear) ? 1 : 0);
  return day <= most;
}

// Code points of a UTF-8 text (a box counts characters, not bytes).
int Characters(std::string_view text) {
  int n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

char QtInputChar(char vclChar) {
  switch (vclChar) {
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
  return saveLiterals_ ? Lay(data, ' ') : data;
}

std::string EditMask::DisplayFromText(const std::string& text) const {
  if (IsEmpty()) return text;
  std::vector<const Slot*> inputs;
  for (const Slot& slot : slots_)
    if (!slot.literal) inputs.push_back(&slot);
  // The characters of the text, one per input position.
  std::string taken;
  std::size_t k = 0;
  for (const Slot& slot : slots_) {
    if (k >= text.size()) break;
    if (slot.literal) {
      // Literals stand in a text that keeps them, position by position.
      if (saveLiterals_ && text[k] == slot.ch) ++k;
      continue;
    }
    taken += text[k++];
  }
  // They fill the positions from the first on, or, with "!", up to the last
  // one; each is checked against the position it ends up in.
  const std::size_t first = reverse_ ? inputs.size() - taken.size() : 0;
  std::string data;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const Slot& slot = *inputs[first + i];
    data += Accepts(slot, taken[i]) ? Cased(slot, taken[i]) : ' ';
  }
  return Lay(data, blank_);
}

char EditMask::ShownOnceTyped(std::size_t i, char c) const {
  const Slot& slot = slots_[i];
  if (slot.literal) return slot.ch;
  // Read back as text, the blank is a space; laid out, a space is the blank.
  const char typed = c == blank_ ? ' ' : c;
  if (!Accepts(slot, typed)) return blank_;
  const char cased = Cased(slot, typed);
  return cased == ' ' ? blank_ : cased;
}

bool EditMask::Filled(const std::string& display, std::size_t i) const {
  return i < display.size() && !slots_[i].literal && display[i] != blank_;
}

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
  for (std::size_t i = static_cast<std::size_t>(std::max(position, 0)); i < slots_.size(); ++i)
    if (!slots_[i].literal) return true;
  return false;
}

bool EditMask::ClickSelectsAll(const std::string& display, int wanted, bool entering) const {
  return IsWhole(display) && (entering || wanted >= TypedEnd(display));
}

bool EditMask::TakesKey(char c, int cursor, int selectionStart, int selectionLength) const {
  if (IsEmpty()) return true;
  const bool selecting = selectionLength > 0;
  const std::size_t from = static_cast<std::size_t>(std::max(selecting ? selectionStart : cursor, 0));
  for (std::size_t i = from; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.literal) continue;
    if (Accepts(slot, c)) return true;
    // The blank clears an optional position, where nothing is selected
    // (over a selection it would only wipe the value out).
    if (!selecting && c == blank_ && IsOptional(slot.ch)) return true;
  }
  if (selecting) return false;
  for (std::size_t i = from; i < slots_.size(); ++i)
    if (slots_[i].literal && slots_[i].ch == c) return true;
  return false;
}

bool EditMask::OnlyDigits() const {
  bool any = false;
  for (const Slot& slot : slots_) {
    if (slot.literal) continue;
    if (slot.ch != '0' && slot.ch != '9') return false;
    any = true;
  }
  return any;
}

std::optional<std::string> EditMask::DisplayFromPaste(std::string_view pasted) const {
  if (IsEmpty()) return std::nullopt;
  const bool digits = OnlyDigits();
  // A date copied with a slash after it still reads as the date; a sign
  // in front is no separator, and is not dropped.
  const auto around = [this, digits](char c) {
    return IsBlank(c) ||
           (digits && std::any_of(slots_.begin(), slots_.end(), [c](const Slot& s) { return s.literal && s.ch == c; }));
  };
  std::size_t first = 0, last = pasted.size();
  while (first < last && around(pasted[first])) ++first;
  while (last > first && around(pasted[last - 1])) --last;
  const std::string_view text = pasted.substr(first, last - first);
  if (text.empty()) return std::nullopt;
  if (digits) return DigitGroupsFromPaste(text);

  // Any other mask: the characters, literals aside, position by position.
  std::vector<const Slot*> inputs;
  for (const Slot& slot : slots_)
    if (!slot.literal) inputs.push_back(&slot);
  std::string data;
  for (char c : text) {
    const bool literal =
        std::any_of(slots_.begin(), slots_.end(), [c](const Slot& s) { return s.literal && s.ch == c; });
    if (literal) continue;
    if (data.size() >= inputs.size() || !Accepts(*inputs[data.size()], c)) return std::nullopt;
    data += Cased(*inputs[data.size()], c);
  }
  if (reverse_) data.insert(0, inputs.size() - data.size(), ' ');
  return Lay(data, blank_);
}

std::optional<std::string> EditMask::DigitGroupsFromPaste(std::string_view text) const {
  // The mask's groups of digit positions, and the literal in front of each.
  struct Group {
    std::size_t width = 0;
    char before = '\0';
  };
  std::vector<Group> groups;
  bool inGroup = false;
  char literal = '\0';
  for (const Slot& slot : slots_) {
    if (slot.literal) {
      if (inGroup || literal == '\0' || literal == ' ') literal = slot.ch;
      inGroup = false;
      continue;
    }
    if (!inGroup) groups.push_back({0, groups.empty() ? '\0' : literal});
    inGroup = true;
    ++groups.back().width;
  }
  std::size_t positions = 0;
  for (const Group& g : groups) positions += g.width;

  // The text's runs of digits, and the one separator between two runs
  // (blanks beside it do not count).
  std::vector<std::string> fields(1);
  std::vector<char> separators;
  for (std::size_t i = 0; i < text.size();) {
    if (IsDigit(text[i])) {
      fields.back() += text[i++];
      continue;
    }
    char separator = '\0';
    for (; i < text.size() && !IsDigit(text[i]); ++i) {
      if (IsBlank(text[i])) continue;
      if (!IsSeparator(text[i]) || separator != '\0') return std::nullopt;
      separator = text[i];
    }
    if (separator == '\0') return std::nullopt;
    separators.push_back(separator);
    fields.emplace_back();
  }

  const auto all = [&groups](char c, std::size_t width) {
    return std::all_of(groups.begin() + 1, groups.end(), [c](const Group& g) { return g.before == c; }) &&
           std::all_of(groups.begin(), groups.end(), [width](const Group& g) { return g.width == width; });
  };
  const bool date = groups.size() == 3 && groups[1].before == '/' && groups[2].before == '/' && groups[0].width == 2 &&
                    groups[1].width == 2 && (groups[2].width == 2 || groups[2].width == 4);
  const bool time = (groups.size() == 2 || groups.size() == 3) && all(':', 2);
  const bool decimals = groups.size() == 2 && groups[1].before == ',';

  std::vector<std::string> values;
  if (fields.size() == 1 && fields[0].size() == positions) {
    // Every digit of the box in one run: position by position.
    std::size_t at = 0;
    for (const Group& g : groups) {
      values.push_back(fields[0].substr(at, g.width));
      at += g.width;
    }
  } else if (fields.size() == 1 && decimals) {
    values = {fields[0], ""};
  } else if (fields.size() == groups.size()) {
    for (std::size_t k = 0; k < separators.size(); ++k)
      if (!SeparatesAs(separators[k], groups[k + 1].before)) return std::nullopt;
    values = fields;
  } else {
    return std::nullopt;
  }

  std::string data;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    std::string value = values[k];
    const std::size_t width = groups[k].width;
    const bool year = date && k == 2;
    if (year && width == 2 && value.size() == 4) value.erase(0, 2);
    if (year && width == 4 && value.size() != 4) return std::nullopt;  // no century is guessed
    if (value.size() > width) return std::nullopt;
    if (decimals && k == 1)
      value.append(width - value.size(), '0');
    else
      value.insert(0, width - value.size(), '0');
    values[k] = value;
    data += value;
  }
  if (date && !IsCalendarDay(Number(values[0]), Number(values[1]), Number(values[2]), groups[2].width == 2))
    return std::nullopt;
  if (time && (Number(values[0]) > 23 || Number(values[1]) > 59 || (values.size() > 2 && Number(values[2]) > 59)))
    return std::nullopt;
  return Lay(data, blank_);
}

std::optional<std::string> PlainPaste(std::string_view pasted, std::string_view accepted, int room) {
  const auto around = [accepted](char c) { return c == '\r' || c == '\n' || (!accepted.empty() && IsBlank(c)); };
  std::size_t first = 0, last = pasted.size();
  while (first < last && around(pasted[first])) ++first;
  while (last > first && around(pasted[last - 1])) --last;
  const std::string_view text = pasted.substr(first, last - first);
  if (text.empty()) return std::nullopt;
  if (!accepted.empty())
    for (char c : text)
      if (accepted.find(c) == std::string_view::npos) return std::nullopt;
  if (Characters(text) > room) return std::nullopt;
  return std::string(text);
}

int EditMask::ClickPosition(const std::string& display, int wanted) const {
  if (IsEmpty()) return wanted;
  if (wanted >= 0 && wanted < TypedEnd(display)) return wanted;
  return EntryPosition(display);
}

}  // namespace ecf
