// The one test of "a run of decimal digits" that every check of a number,
// a date, a reduction or a port builds on.
#pragma once
#include <cstddef>
#include <string_view>

namespace ecf {

// True when the text is all digits 0 to 9, and from `minDigits` to
// `maxDigits` of them.
constexpr bool IsDigits(std::string_view text, std::size_t minDigits = 1,
                        std::size_t maxDigits = std::string_view::npos) {
  if (text.size() < minDigits || text.size() > maxDigits) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace ecf
