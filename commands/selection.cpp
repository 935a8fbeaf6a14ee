/*
 * Sets up the panels when a command is chosen or the main window is activated, and builds the
 * bench's capture frame. SelectCommand runs the optional preset of the command's panel on the
 * record, then reports the panel name and the focus target; a number without a panel sends the
 * focus to BtEnvia. The capture functions read the Tavo radios and the EdTavoIni and EdTavoFim
 * boxes.
 */
#include "commands/selection.h"

#include "commands/panel_helpers.h"
#include "protocol/formatters.h"
#include "protocol/frames.h"

namespace ecf {
namespace {

std::string DatePieces(const std::string& date) { return Chars(date, 1, 2) + Chars(date, 4, 5) + Chars(date, 9, 10); }

}  // namespace

SelectionSetup SelectCommand(int number, PanelRecord& record, const Clock& clock) {
  SelectionSetup setup;
  const PanelDef* panel = FindPanel(number);
  if (!panel) {
    setup.focus = "BtEnvia";
    return setup;
  }
  // The preset runs first, so the focus callback sees the record as the preset left it.
  if (panel->preset) panel->preset(record, clock);
  setup.panel = panel->name;
  setup.focus = panel->focus ? panel->focus(record) : std::string{};
  return setup;
}

void ApplyActivationPresets(PanelRecord& record, const Clock& clock) {
  const DateTime now = clock.Now();
  const std::string today = ShortDate(now);
  // Keeps the first six characters and the last two, so a ten-character "14/12/2023" becomes
  // "14/12/23".
  const std::string todayYY = today.substr(0, 6) + today.substr(today.size() - 2);
  record.SetText("EdData", today);
  record.SetText("EdDataIni", todayYY);
  record.SetText("EdDataFim", todayYY);
  record.SetText("EdRedIni", "0000");
  record.SetText("EdRedFim", "9999");
  record.SetText("EdData35", todayYY);
}

int CaptureReadingNumber(const PanelRecord& record) {
  if (record.Checked("Tavo1")) return 13;
  if (record.Checked("Tavo2")) return 15;
  if (record.Checked("Tavo3")) return 16;
  return 0;
}

std::string BenchCaptureCommand(const PanelRecord& record) {
  const std::string& start = record.Text("EdTavoIni");
  const std::string& end = record.Text("EdTavoFim");
  switch (CaptureReadingNumber(record)) {
    case 13: return CaptureLeituraX();
    case 15: return CaptureByReductions(PreencheZeros(start, 4), PreencheZeros(end, 4));
    case 16: return CaptureByDates(DatePieces(start), DatePieces(end));
    default: return {};
  }
}

}  // namespace ecf
