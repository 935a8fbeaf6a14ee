// The steps of a run, read once and composed once. The dry run reads every
// step and composes every command before anything is sent, and the run
// reads them again a step at a time; a step that repeats (the same lines)
// is the same step every time. Steps are kept by the text of their block
// (the step line and the lines up to the next step's), up to a bound, so
// that reading a step seen before costs a lookup.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/clock.h"
#include "commands/compose_actions.h"
#include "script/script.h"

namespace ecf::script {

// Steps kept at once (some 1.1 KB each with their composition, under 20 MiB
// in all): a run of up to this many distinct steps reads and composes each
// once, on the dry run; beyond it the kept ones are let go and read again.
constexpr std::size_t kMaxKeptSteps = 16384;

class StepCache {
 public:
  struct Kept {
    Step step;                     // its line is the block's last asked for
    std::string expected;          // its expectations as a verdict names them ("" for none)
    std::string escapedExpected;   // the same escaped for a step line, "" when it shows as it stands
    bool capturedReading = false;  // a command step of the reading that only a capture step may run
    // What a command or raw step sends, and how a step line shows it. A
    // composition is a function of the command, its actions and the clock:
    // composed again only when the clock has moved on since.
    ComposeOutcome outcome;
    std::string shown;
    bool composed = false;
    DateTime when;

    // What it expects, as a step line shows it.
    std::string_view ExpectedShown() const { return escapedExpected.empty() ? expected : escapedExpected; }
  };

  // The step of `block` from `reader`'s NextBlock, its first line `line`:
  // read by `reader` unless kept already. Null when the block holds no step
  // (the reader has its errors); a block read with errors is never kept.
  // Valid until the next Read.
  Kept* Read(StepReader& reader, std::string_view block, int line);
  // A command step composed at the clock's time (see Kept).
  void Compose(Kept& kept, const Clock& clock);

  std::size_t Size() const { return known_.size(); }

 private:
  struct Entry {
    std::string block;      // the key's text
    Entry* next = nullptr;  // the kept block read after this one last time
    Kept kept;
  };
  std::unordered_map<std::string_view, std::unique_ptr<Entry>> known_;
  Entry* last_ = nullptr;                // the kept block read last, if it was kept
  std::unique_ptr<Entry> unkept_;        // the last block read with errors
  std::vector<std::string> actions_;     // a step's quoted actions split, kept to reuse their room
  std::vector<std::string_view> views_;  // the actions composed, seen where they stand
};

}  // namespace ecf::script
