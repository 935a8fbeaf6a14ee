// The monitor's relay: every byte from the application's pseudo-terminal to
// the printer's device and back, unchanged and in order, as it comes (never
// held for a whole frame), and a copy of each chunk, with the moment it
// came, into a queue that a thread of its own decodes. The relay never waits
// on the decoding: past its bound the queue takes no more and counts what
// it left out. POSIX.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "monitor/session.h"

namespace ecf::monitor {

// The moment now, on both clocks.
Moment Now();

struct Chunk {
  Side side = Side::Application;
  Moment at;
  std::string bytes;
  std::size_t skipped = 0;  // bytes left out of the queue before this chunk's (bytes is then empty)
};

class ChunkQueue {
 public:
  explicit ChunkQueue(std::size_t maxBytes = 16u << 20) : maxBytes_(maxBytes) {}

  // Never blocks on the taker: past the bound the bytes are counted, not kept.
  void Push(Side side, const char* data, std::size_t size, const Moment& at);
  // Waits until chunks come, the steady time `untilUs` passes (-1: no
  // bound) or Close(); moves every queued chunk into `out`. False once
  // closed and empty. A `quiet` wait is not woken by the chunks that come
  // meanwhile, only by its time: the taker of a busy line then wakes once
  // a while for a batch, not once a chunk, and the relay spends nothing on
  // waking it.
  bool Take(std::vector<Chunk>& out, long long untilUs, bool quiet = false);
  void Close();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Chunk> chunks_;
  std::size_t bytes_ = 0;
  std::size_t maxBytes_;
  std::size_t skipped_[2] = {0, 0};
  bool waiting_ = false;  // the taker sleeps: a push must wake it
  bool closed_ = false;
};

struct RelayCounts {
  unsigned long long toPrinter = 0;
  unsigned long long toApplication = 0;
};

struct RelayOptions {
  int application = -1;      // the master of the application's pseudo-terminal (non-blocking)
  int printer = -1;          // the printer's device (non-blocking)
  std::vector<int> stopFds;  // any of them readable: stop (a signal's pipe, the decoder's)
  // Once a stop is asked, the exchange in passage (a command begun, or one
  // waiting for its reply) may finish within this long; the remaining
  // milliseconds a wait may last when something hurries the stop (-1 for
  // nothing; see platform/process/stop_signals.h).
  long long finishUs = 5'000'000;
  std::function<int()> hurryMs;
  bool xonXoff = false;  // XON and XOFF are flow control, no part of a frame
  // Told once a stop is asked while an exchange is in passage.
  std::function<void()> finishing;
  // How many relayed bytes the application has not read yet. Closing its
  // pseudo-terminal throws them away, so once the passage is over a stop
  // waits a moment (within its time) for the application to read them.
  std::function<std::size_t()> unreadByApplication;
};

struct RelayEnd {
  enum class Why {
    Stopped,      // a stop was asked (and the exchange in passage finished or its time ran out)
    PrinterGone,  // the printer's device went away
    Failed,       // a read or write failed otherwise
  };
  Why why = Why::Stopped;
  std::string detail;  // the system's words, for Failed and PrinterGone
};

// Relays until a stop or until the printer's device goes; counts the bytes
// each way. The application closing its side and opening it again changes
// nothing.
RelayEnd Relay(const RelayOptions& options, ChunkQueue& queue, RelayCounts& counts);

}  // namespace ecf::monitor
