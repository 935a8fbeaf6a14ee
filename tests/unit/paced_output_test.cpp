// The paced output: a line reaches the output by itself within the pace,
// lines keep their order, and a flush or the end writes what is left.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/process/paced_output.h"

namespace ecf {
namespace {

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
  // What the pipe holds once `want` bytes came, waiting on the pipe itself
  // for at most `bound` milliseconds.
  std::string Read(std::size_t want, int bound = 5000) {
    std::string got;
    pollfd p{fds[0], POLLIN, 0};
    while (got.size() < want && poll(&p, 1, bound) == 1) {
      char chunk[256];
      const ssize_t n = read(fds[0], chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }
  bool Empty() {
    pollfd p{fds[0], POLLIN, 0};
    return poll(&p, 1, 0) == 0;
  }
  int fds[2] = {-1, -1};
  std::FILE* out = nullptr;
};

TEST_F(PacedOutputTest, LinesArriveByThemselvesInOrder) {
  PacedOutput paced(out, std::chrono::milliseconds(5));
  paced.Line("1 first");
  paced.Line("2 second");
  EXPECT_EQ(Read(17), "1 first\n2 second\n");  // no flush asked: the pace writes them
  paced.Line("3 third");
  EXPECT_EQ(Read(8), "3 third\n");
}

TEST_F(PacedOutputTest, FlushAndTheEndWriteAtOnce) {
  {
    // A pace far longer than the test, so that only Flush and the end write.
    PacedOutput paced(out, std::chrono::hours(1));
    paced.Line("a");
    paced.Line("b");
    paced.Flush();
    EXPECT_EQ(Read(4, 0), "a\nb\n");
    paced.Line("c");
  }
  EXPECT_EQ(Read(2, 0), "c\n");
  EXPECT_TRUE(Empty());
}

}  // namespace
}  // namespace ecf
