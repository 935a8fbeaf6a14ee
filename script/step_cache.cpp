#include "script/step_cache.h"

#include <vector>

#include "commands/catalogue.h"
#include "protocol/line_text.h"
#include "script/escapes.h"
#include "script/judge.h"

namespace ecf::script {
namespace {

bool SameTime(const DateTime& a, const DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

}  // namespace

StepCache::Kept* StepCache::Read(StepReader& reader, std::string_view block, int line) {
  if (const auto found = known_.find(block); found != known_.end()) {
    Kept& kept = found->second->kept;
    kept.step.line = line;
    return &kept;
  }
  auto entry = std::make_unique<Entry>();
  const std::size_t errors = reader.Errors().size();
  Kept& kept = entry->kept;
  if (!reader.ReadBlock(block, line, kept.step)) return nullptr;
  kept.expected = ExpectedText(kept.step.expectations);
  kept.expectedShown = TerminalText(kept.expected);
  kept.capturedReading =
      kept.step.kind == StepKind::Command && HasTrait(ParseCommandNumber(kept.step.number), kCapturedReading);
  if (kept.step.kind == StepKind::Raw) {
    kept.outcome.command.text = kept.step.bytes;
    kept.shown = EncodeRaw(kept.step.bytes);
  }
  if (reader.Errors().size() != errors) {
    unkept_ = std::move(entry);
    return &unkept_->kept;
  }
  if (known_.size() >= kMaxKeptSteps) known_.clear();
  entry->block = block;
  const std::string_view key = entry->block;  // the entry's own text, which never moves
  return &known_.emplace(key, std::move(entry)).first->second->kept;
}

void StepCache::Compose(Kept& kept, const Clock& clock) {
  const DateTime when = clock.Now();
  if (kept.composed && SameTime(kept.when, when)) return;
  SettableClock fixed;
  fixed.Set(when);
  std::vector<std::string> actions;
  std::string error;
  SplitActions(kept.step.ActionText(), actions, error);  // the reader has checked them
  kept.outcome = ComposeFromActions(kept.step.number, actions, fixed);
  const Composition& command = kept.outcome.command;
  kept.shown.clear();
  // A blank at either end of the whole shows escaped: the two halves are
  // shown as one.
  if (command.continuation.empty())
    EncodeRaw(command.text, kept.shown);
  else
    EncodeRaw(command.text + command.continuation, kept.shown);
  kept.when = when;
  kept.composed = true;
}

}  // namespace ecf::script
