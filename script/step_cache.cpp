#include "script/step_cache.h"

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
  Entry* const before = last_;
  last_ = nullptr;
  // Steps mostly come in the order they came last time (the run follows
  // its dry run; a script repeats): the block that followed the one before
  // is compared first, and only a different one is hashed.
  Entry* entry = before && before->next && before->next->block == block ? before->next : nullptr;
  if (!entry) {
    if (const auto found = known_.find(block); found != known_.end()) entry = found->second.get();
    if (entry && before) before->next = entry;
  }
  if (entry) {
    last_ = entry;
    entry->kept.step.line = line;
    return &entry->kept;
  }
  auto made = std::make_unique<Entry>();
  const std::size_t errors = reader.Errors().size();
  Kept& kept = made->kept;
  if (!reader.ReadBlock(block, line, kept.step)) return nullptr;
  kept.expected = ExpectedText(kept.step.expectations);
  if (std::string shown = TerminalText(kept.expected); shown != kept.expected) kept.escapedExpected = std::move(shown);
  kept.capturedReading =
      kept.step.kind == StepKind::Command && HasTrait(ParseCommandNumber(kept.step.number), kCapturedReading);
  if (kept.step.kind == StepKind::Raw) {
    kept.outcome.command.text = kept.step.bytes;
    kept.shown = EncodeRaw(kept.step.bytes);
  }
  if (reader.Errors().size() != errors) {
    unkept_ = std::move(made);
    return &unkept_->kept;
  }
  if (known_.size() >= kMaxKeptSteps) {
    known_.clear();  // every entry, and with them every link between two
  } else if (before) {
    before->next = made.get();
  }
  made->block = block;
  const std::string_view key = made->block;  // the entry's own text, which never moves
  last_ = made.get();
  return &known_.emplace(key, std::move(made)).first->second->kept;
}

void StepCache::Compose(Kept& kept, const Clock& clock) {
  const DateTime when = clock.Now();
  if (kept.composed && SameTime(kept.when, when)) return;
  SettableClock fixed;
  fixed.Set(when);
  // Without quotes the actions are seen in the step's own text; quotes take
  // the whole split (the reader has checked them).
  const std::string_view text = kept.step.ActionText();
  if (!SplitUnquotedActions(text, views_)) {
    std::string error;
    SplitActions(text, actions_, error);
    views_.assign(actions_.begin(), actions_.end());
  }
  kept.outcome = ComposeFromActionViews(kept.step.number, views_, fixed);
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
