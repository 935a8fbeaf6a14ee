// What the benchmarks share: the median of their samples, and the two
// modes they run in (pinned to one core, or on every core the process may
// use).
#pragma once
#include <sched.h>

#include <algorithm>
#include <vector>

namespace ecf::bench_support {

inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
  return samples[samples.size() / 2];
}

// The core the pinned mode uses: core 1 where the process may use it, else 0.
inline int PinnedCore(const cpu_set_t& all) { return CPU_ISSET(1, &all) ? 1 : 0; }

// The calling thread on the pinned core, or on every core the process may
// use; threads it starts afterwards (the emulated printer's) inherit it.
inline bool Pin(bool pinned, const cpu_set_t& all) {
  if (!pinned) return sched_setaffinity(0, sizeof all, &all) == 0;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(PinnedCore(all), &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
}

}  // namespace ecf::bench_support
