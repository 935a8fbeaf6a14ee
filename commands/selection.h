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

// Start command of a capture from the bench's capture panel (reading type 1
// Leitura X, 2 by reductions, 3 by dates). Reads EdTavoIni and EdTavoFim as
// they stand; dates give characters 1-2, 4-5 and 9-10 of each.
std::string BenchCaptureCommand(int readingType, const PanelRecord& record);

// Start command of the capture tool: type 2 pads each reduction number to
// four digits with zeros, type 3 sends the dates as given.
std::string ToolCaptureCommand(int readingType, const std::string& start, const std::string& end);

}  // namespace ecf
