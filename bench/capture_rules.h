// The capture panel's rules that need no window: which reading the radios
// choose, the mask a range box takes when it is entered, and the check of a
// range date.
#pragma once
#include <optional>
#include <string>

#include "commands/panel_record.h"

namespace bench {

// 1 Leitura X (Tavo1), 2 fiscal memory by reductions (Tavo2), 3 by dates
// (Tavo3), taken in that order; 0 when no radio is checked.
int CaptureReadingType(const ecf::PanelRecord& record);

// The mask EdTavoIni and EdTavoFim take on entering them: four digits for
// reductions, a date DD/MM/YYYY for dates; none (leave the box as it is)
// for the Leitura X.
std::optional<std::string> CaptureRangeMask(int readingType);

// True when a range box holds a whole date DD/MM/YYYY (two-digit day and
// month, four-digit year) that exists.
bool IsCaptureDate(const std::string& text);

}  // namespace bench
