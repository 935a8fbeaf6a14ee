#include "bench/capture_rules.h"

namespace bench {

// Only readings 15 and 16 have a mask; any other number gets none.
std::optional<std::string> CaptureRangeMask(int readingNumber) {
  switch (readingNumber) {
    case 15: return std::string("9999;0; ");
    case 16: return std::string("99/99/9999;1;_");
    default: return std::nullopt;
  }
}

}  // namespace bench
