// Fuzz target: line bytes arriving in arbitrary slices. The assembler keeps
// at most 255 characters, ends the reply exactly at the first "}", takes
// nothing past it, and counts every byte it took.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/serial/reply_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  ecf::serial::ReplyAssembler reply;
  std::string line;   // every byte offered, in order
  std::string taken;  // the bytes the assembler took
  while (!in.Empty()) {
    const std::string slice = in.Text();
    line += slice;
    const std::size_t took = reply.Feed(slice);
    if (took > slice.size()) std::abort();
    taken += slice.substr(0, took);
    if (!reply.Complete() && took != slice.size()) std::abort();
    if (reply.Complete() && (taken.empty() || taken.back() != '}')) std::abort();
  }
  const std::size_t brace = line.find('}');
  if (reply.Complete() != (brace != std::string::npos)) std::abort();
  if (taken != (reply.Complete() ? line.substr(0, brace + 1) : line)) std::abort();
  if (reply.ReceivedChars() != taken.size()) std::abort();
  if (reply.Text() != taken.substr(0, ecf::kReplyMaxChars)) std::abort();
  if (reply.DroppedChars() != taken.size() - reply.Text().size()) std::abort();
  if (reply.Complete() && reply.Feed("}}") != 0) std::abort();
  return 0;
}
