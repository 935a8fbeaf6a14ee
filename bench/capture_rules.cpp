#include "bench/capture_rules.h"

#include "commands/clock.h"

namespace bench {

int CaptureReadingType(const ecf::PanelRecord& record) {
  if (record.Checked("Tavo1")) return 1;
  if (record.Checked("Tavo2")) return 2;
  if (record.Checked("Tavo3")) return 3;
  return 0;
}

std::optional<std::string> CaptureRangeMask(int readingType) {
  switch (readingType) {
    case 2: return std::string("9999;0; ");
    case 3: return std::string("99/99/9999;1;_");
    default: return std::nullopt;
  }
}

// The command takes characters 1-2, 4-5 and 9-10 of the box, so only the
// full form DD/MM/YYYY is a date here ("1/2/2023" would send "1/2/").
bool IsCaptureDate(const std::string& text) {
  return text.size() == 10 && text[2] == '/' && text[5] == '/' && ecf::ParseDate(text).has_value();
}

}  // namespace bench
