// What selecting a command and activating the main window do to the panels.
#pragma once
#include <string>

#include "commands/clock.h"
#include "commands/panel_def.h"

namespace ecf {

struct SelectionSetup {
  std::string panel;  // the panel to show, "" when the command has none
  std::string focus;  // control that gets the focus, "BtEnvia", or "" to leave it
};

// Runs the command's own selection preset on the record (command 35 sets
// its time box) and tells which panel to show and where the focus goes.
SelectionSetup SelectCommand(int number, PanelRecord& record, const Clock& clock);

// The presets of every activation of the main window, in order: EdData,
// EdDataIni, EdDataFim, EdRedIni, EdRedFim, then EdData35.
void ApplyActivationPresets(PanelRecord& record, const Clock& clock);

// The reading the bench's capture panel asks for, by its radios in order:
// 13 the Leitura X (Tavo1), 15 the fiscal memory by reductions (Tavo2), 16
// by dates (Tavo3); 0 when no radio is checked.
int CaptureReadingNumber(const PanelRecord& record);

// Start command of a capture from the bench's capture panel: the reading its
// radios ask for, EdTavoIni and EdTavoFim padded to four digits with zeros
// for reductions, characters 1-2, 4-5 and 9-10 of each for dates; "" when
// no radio is checked.
std::string BenchCaptureCommand(const PanelRecord& record);

}  // namespace ecf
