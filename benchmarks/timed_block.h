// One block of round trips, each timed on its own: the machine may be busy
// with other work, and the medians shrug off the round trips it delayed.
#pragma once
#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace ecf::bench_support {

struct BlockShape {
  int warmUp = 0;  // round trips before the timed ones
  int timed = 0;   // round trips timed
};

// Makes `side` on `where`, warms it up and times its round trips into
// `samples` (ns each); the whole block's time a round trip goes to
// `wholePerTrip` when asked. False when the side did not open, or a round
// trip failed or read other bytes than `expected`.
template <typename Side, typename Where>
bool TimedBlock(const Where& where, const std::string& command, const std::string& expected, BlockShape shape,
                std::vector<double>& samples, std::vector<double>* wholePerTrip = nullptr) {
  Side side(where);
  if (!side.Ok()) return false;
  for (int i = 0; i < shape.warmUp; ++i) side.RoundTrip(command);
  QElapsedTimer clock, whole;
  whole.start();
  for (int i = 0; i < shape.timed; ++i) {
    clock.start();
    const bool ok = side.RoundTrip(command);
    const double ns = static_cast<double>(clock.nsecsElapsed());
    if (!ok || side.Reply() != expected) {
      std::fprintf(stderr, "a round trip failed or read other bytes: \"%s\"\n", side.Reply().c_str());
      return false;
    }
    samples.push_back(ns);
  }
  if (wholePerTrip) wholePerTrip->push_back(static_cast<double>(whole.nsecsElapsed()) / shape.timed);
  return true;
}

}  // namespace ecf::bench_support
