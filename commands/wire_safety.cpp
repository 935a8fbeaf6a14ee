/*
 * Refuses a command's panel texts before a frame is composed: bytes that would end or start a
 * frame, reading values of the wrong shape, and number boxes holding no number of their form.
 * PanelOf maps a command number to its catalogue panel through a table built on the first call.
 * Refuse turns a fault into a WireRefusal whose cp1252 message names the box by its trimmed label,
 * or by its object name alone. CheckBeforeSending reports the first refusal by class: bytes, then
 * reading values, then numbers.
 */
#include "commands/wire_safety.h"

#include <initializer_list>
#include <vector>

#include "commands/catalogue.h"
#include "commands/clock.h"
#include "commands/panel_def.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every position of the form filled: digits where `form` has "9", its own
// character elsewhere.
bool Fits(std::string_view text, std::string_view form) {
  // A length mismatch refuses at once and keeps text[i] in range, so "1/2/2023" fails "99/99/9999"
  // before any character is read.
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i)
    if (form[i] == '9' ? !IsDigit(text[i]) : text[i] != form[i]) return false;
  return true;
}

// A label as the message names it: "Data:" and "No Item :" read "Data", "No Item".
std::string Named(const std::string& label) {
  // Trailing spaces and colons go first, then leading spaces, so " No Item :" becomes "No Item"; a
  // label of only spaces and colons becomes "".
  std::string out = label;
  while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
  const auto first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string{} : out.substr(first);
}

std::string BoxName(const std::string& label, const std::string& control) {
  const std::string named = Named(label);
  // An empty label falls back to the bare object name; the label "Data" with EdData gives "Data"
  // in quotes followed by (EdData).
  return named.empty() ? control : "\"" + named + "\" (" + control + ")";
}

// The catalogue's panel of every command number (two digits), found once.
const PanelDef* PanelOf(int number) {
  constexpr int kNumbers = 100;
  // Built once, on the first call; a slot stays null when its number has no catalogue entry or no
  // panel, and numbers outside 0 to 99 get nullptr without touching the table.
  static const std::vector<const PanelDef*> panels = [] {
    std::vector<const PanelDef*> found(kNumbers);
    for (int n = 0; n < kNumbers; ++n) {
      const CatalogueEntry* entry = Lookup(n);
      if (entry && entry->HasPanel()) found[static_cast<std::size_t>(n)] = FindPanelByName(entry->panel);
    }
    return found;
  }();
  return number < 0 || number >= kNumbers ? nullptr : panels[static_cast<std::size_t>(number)];
}

std::string LabelOf(const std::string& control) {
  const ControlDef* def = FindControl(control);
  return def ? Named(def->label) : std::string{};
}

// Only reached for a box that failed IsNumberText, which passes every NumberForm::None text, so
// any form other than Whole here is the decimal one.
const char* NumberFormText(NumberForm form) {
  return form == NumberForm::Whole ? "inteiro (só algarismos)"
                                   : "(algarismos, vírgula, ponto e o sinal de menos na frente)";
}

WireRefusal Refuse(WireFault fault, const std::string& control, const std::string& form) {
  WireRefusal r;
  r.fault = fault;
  r.control = control;
  r.label = LabelOf(control);
  r.message = fault == WireFault::ControlByte ? UnsafeTextMessage(r.label, control)
                                              : InvalidValueMessage(fault, r.label, control, form);
  return r;
}

struct ValueCheck {
  const char* control;
  WireFault fault;
  bool (*valid)(std::string_view);
  const char* form;  // as the message writes it (UTF-8)
};

bool FourDigits(std::string_view t) { return IsDigits(t, 4, 4); }

// Up to four digits with spaces anywhere: the reading pads the box with
// zeros (spaces dropped) before it sends it.
bool ReductionToPad(std::string_view t) {
  // Blanks are skipped and digits counted: "  12" and "1 2" pass, "12345" fails on the count,
  // "12a" on the letter, and an all-blank box passes with no digits.
  std::size_t digits = 0;
  for (char c : t) {
    if (IsDigit(c))
      ++digits;
    else if (c != ' ')
      return false;
  }
  return digits <= 4;
}

std::optional<WireRefusal> FirstInvalid(const PanelRecord& record, std::initializer_list<ValueCheck> checks) {
  // Checks run in list order and stop at the first refusal, so a bad start box hides a bad end
  // box.
  for (const auto& check : checks)
    if (!check.valid(record.Text(check.control))) return Refuse(check.fault, check.control, check.form);
  return std::nullopt;
}

}  // namespace

bool IsWireUnsafe(char c) {
  // The unsigned cast keeps bytes from 128 up, such as cp1252 accented letters, from reading as
  // negative and counting as below 32.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127 || c == '}' || c == kEsc;
}

bool HoldsWireUnsafe(std::string_view text) {
  for (char c : text)
    if (IsWireUnsafe(c)) return true;
  return false;
}

bool IsDateDDMMYYYY(std::string_view text) {
  // Fits checks only the shape and the digit positions; ParseDate then decides whether the date
  // itself is accepted.
  return Fits(text, "99/99/9999") && ParseDate(std::string(text)).has_value();
}

bool IsDateDDMMYY(std::string_view text) { return Fits(text, "99/99/99") && ParseDate(std::string(text)).has_value(); }

bool IsTimeHHMMSS(std::string_view text) { return Fits(text, "99:99:99") && ParseTime(std::string(text)).has_value(); }

std::string UnsafeTextMessage(const std::string& label, const std::string& control) {
  return Cp1252FromUtf8("O campo ") + BoxName(label, control) +
         Cp1252FromUtf8(
             " contém um caractere que não pode ser enviado à impressora (ESC, \"}\" ou caractere de controle).");
}

std::string InvalidValueMessage(WireFault fault, const std::string& label, const std::string& control,
                                const std::string& form) {
  std::string what;
  switch (fault) {
    case WireFault::NotReduction: what = "um número de redução de " + form; break;
    case WireFault::NotDate: what = "uma data válida no formato " + form; break;
    case WireFault::NotTime: what = "um horário válido no formato " + form; break;
    case WireFault::NotNumber: what = "um número " + form; break;
    case WireFault::ControlByte: return UnsafeTextMessage(label, control);
  }
  return Cp1252FromUtf8("O campo ") + BoxName(label, control) + Cp1252FromUtf8(" deve conter " + what + ".");
}

std::optional<WireRefusal> FindUnsafeText(int number, const PanelRecord& record) {
  const PanelDef* panel = PanelOf(number);
  if (!panel) return std::nullopt;
  for (const auto& control : panel->controls)
    if (control.IsBox() && HoldsWireUnsafe(record.Text(control.Key())))
      return Refuse(WireFault::ControlByte, control.name, {});
  return std::nullopt;
}

std::optional<WireRefusal> FindInvalidValue(int number, const PanelRecord& record) {
  constexpr const char* kDate4 = "DD/MM/AAAA";
  constexpr const char* kDate2 = "DD/MM/AA";
  switch (number) {
    case 14: return FirstInvalid(record, {{"EdData", WireFault::NotDate, IsDateDDMMYYYY, kDate4}});
    case 15:
      // Command 15 takes the reduction numbers exactly as they travel, four digits, while 53 below
      // accepts fewer because it pads them.
      return FirstInvalid(record, {{"EdRedIni", WireFault::NotReduction, FourDigits, "quatro dígitos"},
                                   {"EdRedFim", WireFault::NotReduction, FourDigits, "quatro dígitos"}});
    case 16:
      return FirstInvalid(record, {{"EdDataIni", WireFault::NotDate, IsDateDDMMYY, kDate2},
                                   {"EdDataFim", WireFault::NotDate, IsDateDDMMYY, kDate2}});
    case 35:
      return FirstInvalid(record, {{"EdHora35", WireFault::NotTime, IsTimeHHMMSS, "HH:MM:SS"},
                                   {"EdData35", WireFault::NotDate, IsDateDDMMYY, kDate2}});
    case 53:
      // The radios are read in the capture's own order: Leitura X, reductions, dates.
      if (record.Checked("Tavo1")) return std::nullopt;
      if (record.Checked("Tavo2"))
        return FirstInvalid(record, {{"EdTavoIni", WireFault::NotReduction, ReductionToPad, "até quatro dígitos"},
                                     {"EdTavoFim", WireFault::NotReduction, ReductionToPad, "até quatro dígitos"}});
      if (record.Checked("Tavo3"))
        return FirstInvalid(record, {{"EdTavoIni", WireFault::NotDate, IsDateDDMMYYYY, kDate4},
                                     {"EdTavoFim", WireFault::NotDate, IsDateDDMMYYYY, kDate4}});
      // With no radio checked nothing is checked here, and BenchCaptureCommand returns "" for this
      // state.
      return std::nullopt;
    default: return std::nullopt;
  }
}

const char* NumberCharacters(NumberForm form) {
  switch (form) {
    case NumberForm::Whole: return "0123456789";
    case NumberForm::Decimal: return "0123456789,.-";
    case NumberForm::None: break;
  }
  return "";
}

bool IsNumberText(NumberForm form, std::string_view text) {
  if (form == NumberForm::None) return true;
  // Blanks are passed over where they stand, without a copy of the rest;
  // the characters are NumberCharacters(form).
  bool digits = false;
  for (char c : text) {
    if (c == ' ') continue;
    if (IsDigit(c))
      digits = true;
    else if (form == NumberForm::Whole || (c != ',' && c != '.' && c != '-'))
      return false;
  }
  if (!digits) return true;  // a box left blank (a rate's "  ,  ")
  // A whole number has already been shown to be all digits and blanks by the first pass.
  if (form == NumberForm::Whole) return true;
  // The second pass checks the decimal layout over non-blank characters only: "-1.234,56" and "
  // -5" pass, "12-" fails on the sign, "1,2,3" on the second comma and "1,234.5" on the point
  // after it.
  bool first = true;
  bool comma = false;
  for (char c : text) {
    if (c == ' ') continue;
    const bool leading = first;
    first = false;
    if (c == '-' && !leading) return false;  // a sign only in front
    if (c == ',' && comma) return false;     // one decimal comma
    if (c == '.' && comma) return false;     // thousands before it, not after
    comma = comma || c == ',';
  }
  return true;
}

std::optional<WireRefusal> CheckBeforeSending(int number, const PanelRecord& record) {
  // One walk over the boxes (each text looked up once) finds the first
  // unsafe text and the first that is no number; the refusals still come
  // in their order: the bytes, the reading's values, the numbers.
  const ControlDef* notNumber = nullptr;
  // Without a panel, only the reading checks of FindInvalidValue apply.
  if (const PanelDef* panel = PanelOf(number)) {
    for (const auto& control : panel->controls) {
      if (!control.IsBox()) continue;
      const std::string& text = record.Text(control.Key());
      // An unsafe byte outranks every other refusal, so it is returned the moment it is seen.
      if (HoldsWireUnsafe(text)) return Refuse(WireFault::ControlByte, control.name, {});
      // Only the first non-number is kept, and it is reported after the reading checks.
      if (!notNumber && !IsNumberText(control.number, text)) notNumber = &control;
    }
  }
  if (auto invalid = FindInvalidValue(number, record)) return invalid;
  if (notNumber) return Refuse(WireFault::NotNumber, notNumber->name, NumberFormText(notNumber->number));
  return std::nullopt;
}

}  // namespace ecf
