// Network benchmark: what a printer on another machine costs a program, on
// the loopback, against ser2net (Debian's serial port server) in front of
// the emulated printer's pseudo-terminal.
//
// One exchange (the reading-line request outside a reading: a short error
// reply), each side timed round trip by round trip:
//   - ours, RFC 2217: the bench's link library and the command exchange on
//     rfc2217://, through ser2net's telnet(rfc2217) accepter;
//   - raw, same accepter: a minimal socket loop (write, poll, read up to the
//     "}") through the same accepter of the same daemon: the anchor;
//   - ours, tcp:// and raw through ser2net's raw TCP accepter (a second
//     emulated printer, so that the two accepters never wait for one device);
//   - ours and a raw loop on a third printer's pseudo-terminal, no network.
// Every side reads the same reply bytes, checked on every round trip. A run
// takes the sides in turn, block after block (each block a fresh connection
// or open, a warm-up, then the timed round trips); its figures are medians.
// Runs alternate pinned (our thread, the printers' threads and ser2net on
// one core) and unpinned; the median run and the spread of each mode are
// printed, and the load average before and after. Then the same with
// ser2net's character delay off (by default it waits a millisecond or more
// for further bytes from the device before it sends), which leaves the
// clients' own cost more visible.
// Target: ours RFC 2217 at most 1.10 times the raw loop through the same
// daemon and accepter.
//
// Prints the figures; not a test, and never run by ctest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "benchmarks/bench_support.h"
#include "benchmarks/our_loop.h"
#include "benchmarks/timed_block.h"
#include "benchmarks/raw_loop.h"
#include "emulator/fronts.h"
#include "platform/serial/line.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/exchange.h"
#include "protocol/frames.h"
#include "tests/e2e/ser2net_front.h"

namespace {

using namespace ecf;
using bench_support::Median;
using bench_support::Pin;
using bench_support::PinnedCore;
using test::Accepter;
using test::Ser2netFront;
using Samples = std::vector<double>;

constexpr int kRuns = 3;  // per mode and configuration
constexpr int kBlocks = 8;
constexpr int kRoundTripsPerBlock = 100;
constexpr int kWarmUp = 30;
constexpr int kOpenTries = 50;  // a reconnection ser2net refuses while it lets the device go

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The minimal socket loop: connect, write the command, read up to the "}".
class RawSocket {
 public:
  // On a telnet accepter the loop opens as our line does (BINARY and
  // SUPPRESS-GO-AHEAD both ways, COM-PORT-OPTION offered, ECHO refused), so
  // that the daemon treats both connections alike; then it only writes and
  // reads.
  struct Where {
    int port;
    bool telnet;
  };
  explicit RawSocket(Where where) {
    const int port = where.port;
    for (int attempt = 0; attempt < kOpenTries && fd_ < 0; ++attempt) {
      fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in at{};
      at.sin_family = AF_INET;
      at.sin_port = htons(static_cast<std::uint16_t>(port));
      at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const int on = 1;
      setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      if (connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || InUse()) {
        close(fd_);
        fd_ = -1;
        QThread::msleep(20);
      }
    }
    static const unsigned char kOpening[] = {255, 251, 0, 255, 253, 0,  255, 251, 3,
                                             255, 253, 3, 255, 251, 44, 255, 254, 1};
    if (fd_ >= 0 && where.telnet) send(fd_, kOpening, sizeof kOpening, MSG_NOSIGNAL);
  }
  ~RawSocket() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  __attribute__((noinline)) bool RoundTrip(const std::string& command) {
    if (send(fd_, command.data(), command.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(command.size())) return false;
    length_ = 0;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return false;
      const ssize_t n = recv(fd_, reply_ + length_, sizeof reply_ - length_, 0);
      if (n <= 0) return false;
      const void* brace = std::memchr(reply_ + length_, '}', static_cast<std::size_t>(n));
      length_ += static_cast<std::size_t>(n);
      if (brace || length_ == sizeof reply_) return true;
    }
  }
  // The bytes up to the "}", without what a telnet server said first.
  std::string Reply() const {
    const std::string all(reply_, length_);
    const std::size_t dot = all.find('.');
    return dot == std::string::npos ? all : all.substr(dot);
  }

 private:
  // ser2net hangs up on a connection to a device it still holds.
  bool InUse() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) return false;
    char peek[64];
    const ssize_t n = recv(fd_, peek, sizeof peek, MSG_PEEK);
    return n == 0 || (n > 0 && std::string(peek, static_cast<std::size_t>(n)).find("in use") != std::string::npos);
  }
  int fd_ = -1;
  char reply_[2 * kReplyMaxChars] = {};
  std::size_t length_ = 0;
};

// Ours on a network port: a few tries, as ser2net lets the device go.
class Ours : public bench_support::OurLoop {
 public:
  explicit Ours(const std::string& device) : OurLoop(device, kOpenTries) {}
};

template <typename Side, typename Where>
bool Block(const Where& where, const std::string& command, const std::string& expected, Samples& samples) {
  return bench_support::TimedBlock<Side>(where, command, expected, {kWarmUp, kRoundTripsPerBlock}, samples);
}

enum Side { kOursRfc, kRawRfc, kOursTcp, kRawTcp, kOursPty, kRawPty, kSides };
const char* const kSideNames[kSides] = {"ours rfc2217", "raw via rfc2217", "ours tcp",
                                        "raw via tcp",  "ours pty",        "raw pty"};

struct Run {
  double median[kSides] = {};  // microseconds
};

struct Setting {
  emu::PtyFront rfc, tcp, local;
  Ser2netFront server;
  std::string expected;
};

bool PinServer(qint64 pid, bool pinned, const cpu_set_t& all) {
  if (!pinned) return sched_setaffinity(static_cast<pid_t>(pid), sizeof all, &all) == 0;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(PinnedCore(all), &one);
  return sched_setaffinity(static_cast<pid_t>(pid), sizeof one, &one) == 0;
}

bool OneRun(bool pinned, bool charDelay, const cpu_set_t& all, Run& run) {
  if (!Pin(pinned, all)) {
    std::perror("sched_setaffinity");
    return false;
  }
  // Fresh printers (their threads take the pinning) and a fresh daemon.
  Setting s;
  if (!s.rfc.Start({}) || !s.tcp.Start({}) || !s.local.Start({})) {
    std::fprintf(stderr, "an emulated printer did not start\n");
    return false;
  }
  test::Ser2netOptions options;
  options.rawDevice = s.tcp.DevicePath();
  options.charDelay = charDelay;
  if (const std::string why = s.server.Start(s.rfc.DevicePath(), options); !why.empty()) {
    std::fprintf(stderr, "ser2net did not start: %s\n", why.c_str());
    return false;
  }
  if (!PinServer(s.server.Pid(), pinned, all)) {
    std::perror("sched_setaffinity (ser2net)");
    return false;
  }
  const std::string command = NextLineCommand();
  const std::string expected = emu::EmulatedPrinter(s.local.Printer()).Handle(command).value_or("");
  const std::string rfcUrl = s.server.Url(Accepter::Rfc2217), tcpUrl = s.server.Url(Accepter::Tcp);
  Samples samples[kSides];
  for (int block = 0; block < kBlocks; ++block) {
    const bool ok =
        Block<Ours>(rfcUrl, command, expected, samples[kOursRfc]) &&
        Block<RawSocket>(RawSocket::Where{s.server.Port(Accepter::Rfc2217), true}, command, expected,
                         samples[kRawRfc]) &&
        Block<Ours>(tcpUrl, command, expected, samples[kOursTcp]) &&
        Block<RawSocket>(RawSocket::Where{s.server.Port(Accepter::Tcp), false}, command, expected, samples[kRawTcp]) &&
        Block<Ours>(s.local.DevicePath(), command, expected, samples[kOursPty]) &&
        Block<bench_support::RawLoop>(s.local.DevicePath(), command, expected, samples[kRawPty]);
    if (!ok) return false;
  }
  for (int side = 0; side < kSides; ++side) run.median[side] = Median(samples[side]) / 1000;
  return true;
}

double RatioOf(const Run& r, Side a, Side b) { return r.median[a] / r.median[b]; }

void Summary(const char* config, const char* mode, const std::vector<Run>& runs) {
  const auto spread = [&](Side a, Side b, double& lo, double& hi) {
    Samples ratios;
    for (const Run& r : runs) ratios.push_back(RatioOf(r, a, b));
    lo = *std::min_element(ratios.begin(), ratios.end());
    hi = *std::max_element(ratios.begin(), ratios.end());
    return Median(ratios);
  };
  double lo = 0, hi = 0;
  const double target = spread(kOursRfc, kRawRfc, lo, hi);
  std::printf(
      "%-13s %-9s ours rfc2217 / raw via the same accepter: median %.3f, spread %.3f to %.3f over %zu runs"
      " (target at most 1.10: %s)\n",
      config, mode, target, lo, hi, runs.size(), target <= 1.10 ? "met" : "NOT MET");
  const double tcp = spread(kOursTcp, kRawTcp, lo, hi);
  std::printf("%-13s %-9s ours tcp / raw via the same accepter: median %.3f, spread %.3f to %.3f\n", config, mode, tcp,
              lo, hi);
  const double pty = spread(kOursPty, kRawPty, lo, hi);
  std::printf("%-13s %-9s ours / raw on the local pseudo-terminal: median %.3f, spread %.3f to %.3f\n", config, mode,
              pty, lo, hi);
  const double network = spread(kOursRfc, kOursPty, lo, hi);
  std::printf("%-13s %-9s ours rfc2217 / ours on the local pseudo-terminal: median %.1f, spread %.1f to %.1f\n", config,
              mode, network, lo, hi);
  std::printf("%-13s %-9s medians of the runs' medians, us:", config, mode);
  for (int side = 0; side < kSides; ++side) {
    Samples m;
    for (const Run& r : runs) m.push_back(r.median[side]);
    std::printf(" %s %.1f%s", kSideNames[side], Median(m), side + 1 < kSides ? "," : "\n");
  }
}

int Measure(const char* config, bool charDelay, int runs, const cpu_set_t& all) {
  std::vector<Run> pinned, unpinned;
  for (int i = 0; i < 2 * runs; ++i) {
    const bool pin = i % 2 == 0;
    Run run;
    if (!OneRun(pin, charDelay, all, run)) {
      Pin(false, all);
      return 1;
    }
    (pin ? pinned : unpinned).push_back(run);
    std::printf("%-13s run %2d %-9s", config, i / 2 + 1, pin ? "pinned" : "unpinned");
    for (int side = 0; side < kSides; ++side) std::printf(" %s %.1f us;", kSideNames[side], run.median[side]);
    std::printf(" ratio %.3f\n", RatioOf(run, kOursRfc, kRawRfc));
    std::fflush(stdout);
  }
  Pin(false, all);
  Summary(config, "pinned", pinned);
  Summary(config, "unpinned", unpinned);
  return 0;
}

}  // namespace

// network_benchmark [RUNS]: RUNS runs a mode (3 by default).
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRuns;
  // The notice that ser2net in front of a pseudo-terminal sets no modem
  // lines is known here; it would come once a run.
  serial::SetLineNotice([](const std::string&) {});
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) {
    std::perror("sched_getaffinity");
    return 1;
  }
  std::printf(
      "network      %d runs pinned to core %d and %d unpinned, alternating, for each ser2net setting; each run"
      " %d blocks of %d round trips a side (after %d to warm up), medians; load average %s\n",
      runs, PinnedCore(all), runs, kBlocks, kRoundTripsPerBlock, kWarmUp, LoadAverage().c_str());
  std::fflush(stdout);
  int failed = Measure("default", true, runs, all);
  if (!failed) failed = Measure("no chardelay", false, runs, all);
  std::printf("network      load average at the end %s\n", LoadAverage().c_str());
  return failed;
}
