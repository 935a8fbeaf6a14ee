// Fuzz target: every command composed from a panel a user has worked on at
// random (texts typed, radios and check boxes set, boxes left, list-builder
// buttons pressed). Whenever the record passes the check "&Executa" runs
// before composing, the command must hold no frame character or control byte
// but the ones the composition itself puts there: its leading ESC and its
// final "}".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "commands/catalogue.h"
#include "commands/exits.h"
#include "commands/panel_def.h"
#include "commands/selection.h"
#include "commands/wire_safety.h"
#include "fuzz/fuzz_input.h"
#include "protocol/frames.h"
#include "protocol/formatters.h"

namespace {

// Every box of every panel: a composition that read a box of another panel
// than its own would escape the check, and typing there finds it.
std::vector<std::string> AllBoxes() {
  std::vector<std::string> boxes;
  for (const auto& panel : ecf::AllPanels())
    for (const auto& c : panel.controls)
      if (c.IsBox()) boxes.push_back(c.name);
  return boxes;
}

std::vector<int> Numbers() {
  std::vector<int> numbers;
  for (int n = 0; n <= 99; ++n)
    if (ecf::HasComposition(n)) numbers.push_back(n);
  numbers.push_back(53);
  return numbers;
}

ecf::SettableClock FixedClock() {
  ecf::SettableClock clock;
  clock.Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  return clock;
}

// The whole command as it goes on the line, as the bench and ecfctl compose it.
std::string Composed(int number, const ecf::PanelRecord& record) {
  if (number == 53) return ecf::BenchCaptureCommand(record);
  const ecf::Composition c = ecf::Compose(number, record);
  return c.text + c.continuation;
}

// Positions of the frame characters and control bytes of a command.
std::vector<std::size_t> Unsafe(const std::string& command) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < command.size(); ++i)
    if (ecf::IsWireUnsafe(command[i])) at.push_back(i);
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<int> numbers = Numbers();
  static const ecf::SettableClock clock = FixedClock();
  static const std::vector<std::string> boxes = AllBoxes();
  fuzz::Input in(data, size);
  const int number = numbers[in.Byte() % numbers.size()];

  // The record as the window holds it once the command is selected, made
  // once per command: the work below starts from a copy.
  static std::map<int, ecf::PanelRecord> selected;
  if (!selected.count(number)) {
    ecf::PanelRecord start = ecf::StartRecord();
    ecf::ApplyActivationPresets(start, clock);
    ecf::SelectCommand(number, start, clock);
    selected.emplace(number, std::move(start));
  }
  ecf::PanelRecord record = selected.at(number);
  const ecf::CatalogueEntry* entry = ecf::Lookup(number);
  const ecf::PanelDef* panel = entry && entry->HasPanel() ? ecf::FindPanelByName(entry->panel) : nullptr;
  static const std::vector<ecf::ControlDef> none;
  const auto& controls = panel ? panel->controls : none;
  for (int step = 0; !in.Empty() && step < 32; ++step) {
    const uint8_t op = in.Byte();
    const uint8_t pick = in.Byte();
    if (op % 4 == 0 && (op & 8 || controls.empty())) {
      record.SetText(boxes[pick % boxes.size()], in.Text());
      continue;
    }
    if (controls.empty()) continue;
    const ecf::ControlDef& c = controls[pick % controls.size()];
    switch (op % 4) {
      case 0:
        if (c.IsBox()) record.SetText(c.name, in.Text());
        break;
      case 1:
        if (c.kind == ecf::ControlKind::Radio && (op & 4))
          ecf::CheckRadio(record, c.name);
        else if (c.IsToggle())
          record.SetChecked(c.name, (op & 4) != 0);
        break;
      case 2: ecf::PressButton(c.name, record); break;
      default: ecf::LeaveControl(c.name, record); break;
    }
  }
  if (ecf::CheckBeforeSending(number, record)) return 0;  // refused: nothing would be sent

  const std::string command = Composed(number, record);
  // The capture panel with no reading's radio checked composes nothing, and
  // the bench and ecfctl then send nothing.
  if (number == 53 && command.empty()) return 0;
  // The composition's own: ESC first, "}" last, and nothing else.
  const std::vector<std::size_t> found = Unsafe(command);
  if (found.size() != 2 || found[0] != 0 || found[1] != command.size() - 1) std::abort();
  if (command.size() < 4 || command[0] != ecf::kEsc || command[1] != '.' || command.back() != '}') std::abort();
  return 0;
}
