// Fuzz target: the edit-mask engine with any written mask and any box
// contents. Reading a text and laying it back out must hold the box's shape
// (one shown character per position), and showing a text, reading it and
// showing it again must give the same box.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "commands/edit_mask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const ecf::EditMask mask = ecf::EditMask::Parse(in.Text());
  const std::string typed = in.Rest();
  mask.QtInputMask();
  if (mask.IsEmpty()) return 0;
  const std::size_t length = static_cast<std::size_t>(mask.Length());
  if (mask.EmptyDisplay().size() != length) std::abort();

  const std::string shown = mask.DisplayFromText(typed);
  if (shown.size() != length) std::abort();
  const std::string read = mask.TextFromDisplay(shown);
  if (read.size() > length) std::abort();
  if (mask.DisplayFromText(read) != shown) std::abort();
  // Whatever a user's keys leave in the box reads back as some text too.
  const std::string fromKeys = mask.TextFromDisplay(typed);
  if (mask.DisplayFromText(fromKeys).size() != length) std::abort();
  return 0;
}
