// Fuzz target: the journal written with hostile text in every field that
// comes from outside (the command and the reply, the device's name, the
// link's message, the file's name, the ending), then read back as a script.
// The replay holds exactly the steps the journal meant, sending exactly the
// command that went out; nothing from outside ever becomes a step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "script/journal_entry.h"
#include "script/script.h"

using ecf::script::StepKind;

namespace {

struct Expected {
  StepKind kind;
  std::string bytes;  // a raw step's
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  ecf::script::JournalFormatter formatter(in.Text());
  std::string journal;
  std::vector<Expected> expected;
  using Outcome = ecf::script::ExchangeResult::Outcome;
  while (!in.Empty()) {
    ecf::script::JournalLink link;
    link.port = in.Byte() % 6;
    link.device = in.Text();
    link.xonXoff = in.Byte() & 1;
    ecf::script::JournalStamp stamp;
    stamp.when = {2026, 12, 17, 10, 20, 30};
    if (in.Byte() & 1) {
      ecf::script::JournalExchange entry;
      entry.stamp = stamp;
      entry.link = link;
      entry.command = "\x1B" + in.Text();  // a command is never empty
      entry.result.outcome = static_cast<Outcome>(in.Byte() % 5);
      entry.result.reply = in.Text();
      entry.result.error = in.Text();
      journal += formatter.Exchange(entry);
      if (link.port) expected.push_back({StepKind::Port, {}});
      expected.push_back({StepKind::Handshake, {}});
      // A failed link's command stays out of a replay.
      if (entry.result.outcome != Outcome::LinkError) expected.push_back({StepKind::Raw, entry.command});
    } else {
      ecf::script::JournalCapture entry;
      entry.stamp = stamp;
      entry.link = link;
      using ecf::capture::ReadingKind;
      const ReadingKind kinds[] = {ReadingKind::LeituraX, ReadingKind::ByReductions, ReadingKind::ByDates};
      entry.reading.kind = kinds[in.Byte() % 3];
      entry.reading.start = in.Text();
      entry.reading.end = in.Text();
      entry.file = in.Text();
      entry.ending = in.Text();
      entry.whole = in.Byte() & 1;
      journal += formatter.Capture(entry);
      if (link.port) expected.push_back({StepKind::Port, {}});
      expected.push_back({StepKind::Handshake, {}});
      // A range that is not what a command carries stays out of a replay,
      // so does a reading that did not end whole.
      const bool leituraX = entry.reading.kind == ReadingKind::LeituraX;
      const bool range = leituraX ? entry.reading.start.empty() && entry.reading.end.empty()
                                  : ecf::capture::ReadingOfCommand(entry.reading.Command()) == entry.reading;
      if (entry.whole && range) expected.push_back({StepKind::Capture, {}});
    }
  }
  ecf::script::StepReader reader(journal, "journal.ecf");
  ecf::script::Step step;
  std::size_t at = 0;
  while (reader.Next(step)) {
    if (at >= expected.size() || step.kind != expected[at].kind) std::abort();
    if (step.kind == StepKind::Raw && step.bytes != expected[at].bytes) std::abort();
    ++at;
  }
  if (at != expected.size()) std::abort();
  // What the journal writes always reads back: no line of it is an error.
  if (!reader.Errors().empty()) std::abort();
  return 0;
}
