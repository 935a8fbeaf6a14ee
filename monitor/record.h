// A monitored session in the script format of `ecfctl run`, so that it
// replays against the emulated printer or another printer as it stands:
// each exchange a `raw` step with its `expect` line (as the journal writes
// them, script/journal_entry.h), its time, decoding and warnings as
// comments; a reading in capture form that ran whole, line by line, its
// `capture` step with its number of lines. Pure text work: the caller
// writes what it gives back.
#pragma once
#include <string>
#include <vector>

#include "monitor/session.h"

namespace ecf::monitor {

class Recorder {
 public:
  struct Heading {
    long long wallMs = 0;     // when the session started
    std::string printer;      // the printer's port as the user named it
    std::string application;  // the application's link
    bool xonXoff = false;
  };

  // The readings held at once before they are given up as a capture step
  // and written as raw steps (a printer that never ends its reading).
  static constexpr std::size_t kMaxHeldLines = 200000;

  // The lines that open the file.
  static std::string Open(const Heading& heading);

  // The text one exchange adds to the record; "" while a reading is held
  // until its end shows whether it becomes a capture step.
  std::string Exchange(const monitor::Exchange& exchange);
  std::string Warning(const monitor::Warning& warning);
  // What is still held, written out; then the closing comment.
  std::string Close(const std::string& ending);

 private:
  static std::string Steps(const monitor::Exchange& exchange);
  std::string Release();

  // A reading in capture form under way: its exchanges' steps, written out
  // as such unless it ends whole.
  bool holding_ = false;
  std::vector<std::string> held_;
  std::string start_;  // the start command
  long long startWallMs_ = 0;
  long lines_ = 0;  // its success replies so far
};

}  // namespace ecf::monitor
