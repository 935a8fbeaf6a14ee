#include "commands/compose_actions.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "commands/exits.h"
#include "commands/selection.h"
#include "commands/wire_safety.h"
#include "commands/edit_mask.h"
#include "protocol/digits.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

const ControlDef* ControlOf(const PanelDef* panel, std::string_view name) {
  if (!panel) return nullptr;
  // The controls' hashes were worked out when the panels were built.
  const std::size_t hash = NameHash(name);
  for (const auto& c : panel->controls)
    if (c.nameHash == hash && SameName(c.name, name)) return &c;
  return nullptr;
}

std::string PanelNames(const PanelDef* panel) {
  if (!panel) return "este comando não tem painel";
  std::string names;
  for (const auto& c : panel->controls) names += (names.empty() ? "" : " ") + c.name;
  return "controles: " + names;
}

ComposeOutcome Fail(int code, std::string message) {
  ComposeOutcome out;
  out.exitCode = code;
  out.message = std::move(message);
  return out;
}

// What position i of a box holds once c is typed there (the mask may
// change its case), or '\0' when the position does not take c.
char TakenAt(const EditMask& mask, std::size_t i, char c) {
  const char laid = mask.ShownOnceTyped(i, c);
  if (std::toupper(static_cast<unsigned char>(laid)) != std::toupper(static_cast<unsigned char>(c))) return '\0';
  return laid;
}

std::string TypeThrough(const EditMask& mask, const std::string& value, int& lost) {
  lost = 0;
  if (mask.IsEmpty()) return value;
  const std::string empty = mask.EmptyDisplay();
  std::string display = empty;
  // Literals show in the empty box; input positions show the blank.
  auto isInput = [&](std::size_t i) { return empty[i] == mask.Blank(); };
  std::size_t cursor = 0;
  for (char c : value) {
    std::size_t next = cursor;
    while (next < display.size() && !isInput(next)) ++next;
    if (next < display.size()) {
      if (const char taken = TakenAt(mask, next, c)) {
        display[next] = taken;
        cursor = next + 1;
        continue;
      }
    }
    // A literal typed where it stands ahead: the cursor moves past it.
    std::size_t literal = cursor;
    while (literal < display.size() && (isInput(literal) || empty[literal] != c)) ++literal;
    if (literal < display.size()) {
      cursor = literal + 1;
      continue;
    }
    ++lost;
  }
  return mask.TextFromDisplay(display);
}

// The parsed mask of every masked box of the panels, made once; null for
// a box that is none of theirs.
const EditMask* PanelMask(const ControlDef& control) {
  static const std::unordered_map<const ControlDef*, EditMask> masks = [] {
    std::unordered_map<const ControlDef*, EditMask> parsed;
    for (const auto& panel : AllPanels())
      for (const auto& c : panel.controls)
        if (!c.mask.empty()) parsed.emplace(&c, EditMask::Parse(c.mask));
    return parsed;
  }();
  const auto it = masks.find(&control);
  return it == masks.end() ? nullptr : &it->second;
}

// The panels' start state with the activation presets applied, which
// depend on the day alone: made once a day (a thread's last), so that a
// composition holds only what its command and actions set.
std::shared_ptr<const PanelRecord> ActivatedStart(const Clock& clock) {
  struct Made {
    DateTime day;
    std::shared_ptr<const PanelRecord> record;
  };
  thread_local Made made;
  DateTime day = clock.Now();
  day.hour = day.minute = day.second = 0;
  if (!made.record || made.day.year != day.year || made.day.month != day.month || made.day.day != day.day) {
    // Values of its own, not over the start record, so that a lookup goes
    // through one table.
    PanelRecord record = StartValues();
    SettableClock fixed;
    fixed.Set(day);
    ApplyActivationPresets(record, fixed);
    made = {day, std::make_shared<const PanelRecord>(std::move(record))};
  }
  return made.record;
}

}  // namespace

std::string TypeThroughMask(const std::string& written, const std::string& value, int& lost) {
  return TypeThrough(EditMask::Parse(written), value, lost);
}

int ParseCommandNumber(const std::string& text) {
  if (!IsDigits(text, 1, 2)) return -1;
  int n = 0;
  for (char c : text) n = n * 10 + (c - '0');
  if (n == 53 || HasComposition(n)) return n;
  return -1;
}

namespace {

// Actions as strings or as views of them: read the same either way.
template <typename Actions>
ComposeOutcome Replay(const std::string& numberText, const Actions& actions, const Clock& clock) {
  const int number = ParseCommandNumber(numberText);
  if (number < 0) return Fail(2, "número de comando desconhecido '" + numberText + "' (01 a 52 exceto 32 e 37, ou 53)");

  std::vector<std::string> warnings;
  PanelRecord record(ActivatedStart(clock));
  SelectCommand(number, record, clock);
  const PanelDef* panel = FindPanel(number);

  for (const std::string_view action : actions) {
    if (action.size() > 1 && (action[0] == '@' || action[0] == '+')) {
      const std::string_view name = action.substr(1);
      const ControlDef* control = ControlOf(panel, name);
      if (!control)
        return Fail(2, "nenhum controle '" + std::string(name) + "' no painel deste comando; " + PanelNames(panel));
      if (action[0] == '@') {
        if (!control->IsBox()) return Fail(2, "'" + control->name + "' não é uma caixa, não se pode sair dela");
        const ExitOutcome left = LeaveBox(*control, record);
        if (!left.ok) return Fail(1, Utf8FromCp1252(left.message));
      } else {
        if (control->kind != ControlKind::Button || !control->press)
          return Fail(2, "'" + control->name + "' não é um botão de lista");
        control->press(record);
      }
      continue;
    }
    const auto eq = action.find('=');
    if (eq == std::string_view::npos || eq == 0)
      return Fail(2, "ação malformada '" + std::string(action) + "' (use NOME=VALOR, @NOME ou +NOME)");
    const std::string_view value = action.substr(eq + 1);
    const ControlDef* control = ControlOf(panel, action.substr(0, eq));
    if (!control)
      return Fail(2, "nenhum controle '" + std::string(action.substr(0, eq)) + "' no painel deste comando; " +
                         PanelNames(panel));
    // The control's own name from here on: the record's key, and the same text.
    const std::string& name = control->name;
    if (control->IsToggle()) {
      if (value != "1" && value != "0")
        return Fail(2, "'" + name + "' aceita 1 ou 0, não '" + std::string(value) + "'");
      if (value == "1")
        CheckRadio(record, name);
      else
        record.SetChecked(control->Key(), false);
    } else if (control->IsBox() && control->kind != ControlKind::ReadOnlyEdit) {
      // ASCII, most values, is valid UTF-8 and its own cp1252: one pass.
      const bool ascii = IsAscii(value);
      if (!ascii && !IsValidUtf8(value)) return Fail(2, "o valor de '" + name + "' não é UTF-8 válido");
      // The printer's code page has no byte for it: it would go as "?".
      if (const char32_t lacking = ascii ? 0 : FirstWithoutCp1252(value)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(lacking));
        return Fail(2, "'" + name + "' não pode levar o caractere " + code +
                           ", que a impressora não tem (página de código 1252)");
      }
      std::string text = ascii ? std::string(value) : Cp1252FromUtf8(value);
      if (control->maxLength > 0 && static_cast<int>(text.size()) > control->maxLength)
        return Fail(2, "'" + name + "' aceita no máximo " + std::to_string(control->maxLength) + " caracteres");
      if (!control->mask.empty()) {
        // The window's box takes what its mask lets through, as typed.
        int lost = 0;
        const EditMask* cached = PanelMask(*control);
        const std::string typed =
            cached ? TypeThrough(*cached, text, lost) : TypeThroughMask(control->mask, text, lost);
        if (lost > 0)
          warnings.push_back("a máscara de '" + name + "' (" + control->mask + ") não aceitou " + std::to_string(lost) +
                             " caractere(s) de '" + std::string(value) + "'; o campo ficou com '" +
                             Utf8FromCp1252(typed) + "'");
        record.SetText(control->Key(), typed);
      } else {
        record.SetText(control->Key(), std::move(text));
      }
    } else {
      return Fail(2, "não se pode digitar em '" + name + "'");
    }
  }

  // A frame character or control byte in a box, or a reading's date or
  // reduction that is none, would reach the printer: refused, nothing composed.
  if (const auto refusal = CheckBeforeSending(number, record)) return Fail(2, Utf8FromCp1252(refusal->message));

  ComposeOutcome out;
  if (number == 53) {
    out.command.text = BenchCaptureCommand(record);
    if (out.command.text.empty()) return Fail(2, "nenhum tipo de leitura marcado (Tavo1, Tavo2 ou Tavo3)");
  } else {
    out.command = Compose(number, record);
  }
  out.warnings = std::move(warnings);
  if (!FitsCommandBuffer(out.command.text, out.command.continuation))
    out.warnings.push_back(
        "o comando tem " + std::to_string(out.command.text.size() + out.command.continuation.size()) +
        " caracteres, mais que os " + std::to_string(kCommandBufferChars) + " que 'ecfctl send' aceita");
  return out;
}

}  // namespace

ComposeOutcome ComposeFromActions(const std::string& number, const std::vector<std::string>& actions,
                                  const Clock& clock) {
  return Replay(number, actions, clock);
}

ComposeOutcome ComposeFromActionViews(const std::string& number, const std::vector<std::string_view>& actions,
                                      const Clock& clock) {
  return Replay(number, actions, clock);
}

}  // namespace ecf
