// The monitor's other half, on a thread of its own: takes what the relay
// queued, decodes it (monitor/session.h), and writes the lines or JSON
// objects out and the session into its record, a batch at a time. Nothing
// here ever holds the relay up.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "monitor/record.h"
#include "monitor/relay.h"
#include "monitor/session.h"

namespace ecf::monitor {

struct DecodingOptions {
  Session::Options session;
  bool json = false;
  // Writes to standard output; false when it failed.
  std::function<bool(std::string_view)> write;
  // Writes to the record; false when it failed. Empty: no record.
  std::function<bool(std::string_view)> record;
  Recorder::Heading heading;
  // Told once standard output failed (the relay should stop).
  std::function<void()> outputFailed;
};

class Decoding : private SessionSink {
 public:
  explicit Decoding(DecodingOptions options);
  ~Decoding() override;

  // Decodes until the queue is closed and empty; then ends the session
  // and closes the record with `ending` (see SetEnding).
  void Run(ChunkQueue& queue);
  // How the session ended, for the record's last line; set before the
  // queue is closed.
  void SetEnding(std::string ending) { ending_ = std::move(ending); }

  long Exchanges() const { return exchanges_.load(); }
  long Warnings() const { return warnings_.load(); }
  bool OutputFailed() const { return outputFailed_.load(); }
  // A write to the record failed (nothing more was written to it).
  bool RecordFailed() const { return recordFailed_.load(); }

 private:
  void OnExchange(const Exchange& exchange) override;
  void OnWarning(const Warning& warning) override;
  void Flush();

  DecodingOptions options_;
  Session session_;
  Recorder recorder_;
  std::string out_;     // lines not yet written
  std::string record_;  // record text not yet written
  std::string ending_;
  std::atomic<long> exchanges_{0};
  std::atomic<long> warnings_{0};
  std::atomic<bool> outputFailed_{false};
  std::atomic<bool> recordFailed_{false};
};

}  // namespace ecf::monitor
