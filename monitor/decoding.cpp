/*
 * Decoding is the session's sink. Run takes chunks from the queue and feeds them to the session,
 * which calls back OnExchange and OnWarning. Those append lines or JSON to out_ and record text to
 * record_. Flush then writes both out and empties them. Once a write fails, that output gets no
 * more text.
 */
#include "monitor/decoding.h"

#include <algorithm>

#include "monitor/report.h"

namespace ecf::monitor {

Decoding::Decoding(DecodingOptions options) : options_(std::move(options)), session_(options_.session, *this) {
  // Only the heading is stored here; Run's first Flush writes it.
  if (options_.record) record_ = Recorder::Open(options_.heading);
}

Decoding::~Decoding() = default;

void Decoding::OnExchange(const Exchange& exchange) {
  if (options_.json)
    AppendExchangeJson(exchange, out_);
  else
    AppendExchangeLines(exchange, out_);
  if (options_.record && !recordFailed_) record_ += recorder_.Exchange(exchange);
}

void Decoding::OnWarning(const Warning& warning) {
  if (options_.json)
    AppendWarningJson(warning, out_);
  else
    AppendWarningLine(warning, out_);
  if (options_.record && !recordFailed_) record_ += recorder_.Warning(warning);
}

void Decoding::Flush() {
  exchanges_.store(session_.Exchanges());
  warnings_.store(session_.Warnings());
  if (!out_.empty() && !outputFailed_) {
    if (!options_.write(out_)) {
      outputFailed_.store(true);
      if (options_.outputFailed) options_.outputFailed();
    }
  }
  // Cleared even after a failed write, so unwritten text never piles up.
  out_.clear();
  if (!record_.empty() && options_.record && !recordFailed_) {
    if (!options_.record(record_)) recordFailed_.store(true);
  }
  record_.clear();
}

// How long the decoding lets chunks gather once the line is busy.
constexpr long long kBatchUs = 10'000;

void Decoding::Run(ChunkQueue& queue) {
  std::vector<Chunk> chunks;
  Flush();  // the record's heading
  bool busy = false;
  for (;;) {
    // While chunks keep coming, a batch every kBatchUs; once none came,
    // asleep until one comes or a time-out falls due.
    long long until = session_.NextDeadline();
    if (busy) {
      const long long batch = Now().steadyUs + kBatchUs;
      // A negative deadline means none is pending, so the batch limit alone sets the wait.
      until = until < 0 ? batch : std::min(until, batch);
    }
    const bool open = queue.Take(chunks, until, busy);
    busy = !chunks.empty();
    for (const Chunk& chunk : chunks) {
      if (chunk.skipped > 0)
        session_.Skipped(chunk.side, chunk.skipped, chunk.at);
      else
        session_.Feed(chunk.side, chunk.bytes, chunk.at);
    }
    session_.Tick(Now());
    Flush();
    // The final take's chunks are decoded and flushed before leaving.
    if (!open) break;
  }
  // Finish may still report exchanges, so the record closes only after it.
  session_.Finish(Now());
  if (options_.record && !recordFailed_) record_ += recorder_.Close(ending_);
  Flush();
}

}  // namespace ecf::monitor
