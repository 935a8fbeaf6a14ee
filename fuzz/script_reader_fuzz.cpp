// Fuzz target: any bytes as a script, line ends of every kind (LF, CR LF,
// lone CR) and NULs among them. Whatever the text, no step spans two lines
// or holds a line end or a NUL, a raw step's bytes give back the text that
// wrote them, every error names a line of the text, and reading it a block
// at a time (as a run does) gives the same steps and errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script/escapes.h"
#include "script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 0;  // as many as a line ends at LF, CR LF or CR
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++lines;
  }
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++lines;

  ecf::script::StepReader reader(text, "fuzz.ecf");
  ecf::script::StepReader byBlocks(text, "fuzz.ecf");
  ecf::script::Step step, blockStep;
  std::string_view block;
  int blockLine = 0;
  int last = 0;
  while (reader.Next(step)) {
    bool read = false;
    while (!read && byBlocks.NextBlock(block, blockLine)) read = byBlocks.ReadBlock(block, blockLine, blockStep);
    if (!read || blockStep.line != step.line || blockStep.source != step.source || blockStep.bytes != step.bytes ||
        blockStep.expectations.size() != step.expectations.size())
      std::abort();
    if (step.line <= last || step.line > lines) std::abort();
    last = step.line;
    if (step.source.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
    if (step.kind == ecf::script::StepKind::Raw) {
      std::string again, error;
      if (!ecf::script::DecodeRaw(ecf::script::EncodeRaw(step.bytes), again, error) || again != step.bytes)
        std::abort();
    }
  }
  while (byBlocks.NextBlock(block, blockLine))
    if (byBlocks.ReadBlock(block, blockLine, blockStep)) std::abort();
  if (byBlocks.Errors().size() != reader.Errors().size()) std::abort();
  for (std::size_t i = 0; i < reader.Errors().size(); ++i)
    if (byBlocks.Errors()[i].Text() != reader.Errors()[i].Text()) std::abort();
  for (const auto& error : reader.Errors())
    if (error.line < 1 || error.line > lines) std::abort();
  return 0;
}
