// The capture panel's rule that needs no window: the mask a range box takes
// when it is entered.
#pragma once
#include <optional>
#include <string>

namespace bench {

// The mask EdTavoIni and EdTavoFim take on entering them, by the reading the
// panel asks for (ecf::CaptureReadingNumber): four digits for reductions
// (15), a date DD/MM/YYYY for dates (16); none (leave the box as it is) for
// the Leitura X.
std::optional<std::string> CaptureRangeMask(int readingNumber);

}  // namespace bench
