// The paced output: lines gather until the oldest is a pace old, then go
// out together, in order; Flush and the end write at once.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/process/paced_output.h"

namespace ecf {
namespace {

using namespace std::chrono_literals;

class PacedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds), 0);
    out = fdopen(fds[1], "w");
    ASSERT_NE(out, nullptr);
  }
  void TearDown() override {
    if (out) std::fclose(out);
    close(fds[0]);
  }
  // What the pipe holds now.
  std::string Written() {
    std::string got;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 0) == 1) {
      char chunk[256];
      const ssize_t n = read(fds[0], chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }
  PacedOutput::Clock Fake() {
    return [this] { return std::chrono::steady_clock::time_point(now); };
  }
  int fds[2] = {-1, -1};
  std::FILE* out = nullptr;
  std::chrono::milliseconds now{1000};
};

TEST_F(PacedOutputTest, LinesGatherUntilTheOldestIsAPaceOld) {
  PacedOutput paced(out, 50ms, Fake());
  paced.Line("1 first");
  now += 30ms;
  paced.Line("2 second");
  EXPECT_EQ(Written(), "");  // the first is 30 ms old: nothing written yet
  now += 20ms;
  paced.Line("3 third");  // the first is now 50 ms old: all three together
  EXPECT_EQ(Written(), "1 first\n2 second\n3 third\n");
  now += 100ms;
  paced.Line("4 fourth");  // a new gathering starts with it
  EXPECT_EQ(Written(), "");
}

TEST_F(PacedOutputTest, FlushAndTheEndWriteAtOnce) {
  {
    PacedOutput paced(out, 50ms, Fake());
    paced.Line("a");
    paced.Line("b");
    paced.Flush();
    EXPECT_EQ(Written(), "a\nb\n");
    paced.Flush();  // nothing more to write
    EXPECT_EQ(Written(), "");
    paced.Line("c");
  }
  EXPECT_EQ(Written(), "c\n");
}

}  // namespace
}  // namespace ecf
