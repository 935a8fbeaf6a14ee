// Link benchmark: how much our serial code costs over the bare device, both
// against the same emulated printer on a pseudo-terminal.
//
// 1. Round trip: one command and its reply, through the bench's link library
//    and the command exchange, against a minimal read/write loop on the same
//    device written here. The two run in alternating blocks so that drift of
//    the machine hits both alike. Target: ours at most 1.10 times the raw loop.
// 2. Capture: `ecfctl capture` of a reading of 1,000 lines from the emulated
//    printer pacing its replies at 9600 baud, against the time the bytes of
//    every command and reply need on the wire (10 bits a byte). Target: at
//    most 1.05 times. The raw loop reads the same reading once more, which
//    shows what the emulated printer's pacing itself adds.
//
// Prints the figures; not a test, and never run by ctest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "emulator/fronts.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/exchange.h"
#include "protocol/formatters.h"
#include "protocol/frames.h"

namespace {

using namespace ecf;

constexpr int kBlocks = 20;
constexpr int kRoundTripsPerBlock = 250;
constexpr int kWarmUp = 200;
constexpr int kCaptureBaud = 9600;
constexpr int kCaptureLines = 1000;

// The minimal loop: write the command, read until "}".
class RawLoop {
 public:
  explicit RawLoop(const std::string& device) {
    fd_ = open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0) return;
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B9600);
    tcsetattr(fd_, TCSANOW, &tio);
  }
  ~RawLoop() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }

  bool RoundTrip(const std::string& command) {
    if (write(fd_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) return false;
    char buffer[256];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return false;
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      if (std::memchr(buffer, '}', static_cast<std::size_t>(n))) return true;
    }
  }

 private:
  int fd_ = -1;
};

// Each round trip is timed on its own: the machine may be busy with other
// work, and the medians shrug off the round trips it delayed.
using Samples = std::vector<double>;

double Median(Samples samples) {
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
  return samples[samples.size() / 2];
}

bool OursBlock(const std::string& device, const std::string& command, int count, Samples& samples) {
  serial::PortMap ports;
  ports.Map(1, device);
  serkalvo::SerkalvoLink link(ports);
  if (!link.OpenPort(1, 5)) {
    std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), link.LastError().c_str());
    return false;
  }
  CommandExchange exchange(link);
  for (int i = 0; i < kWarmUp; ++i) exchange.Send(command);
  QElapsedTimer clock;
  for (int i = 0; i < count; ++i) {
    clock.start();
    if (exchange.Send(command).reply.empty()) return false;
    samples.push_back(static_cast<double>(clock.nsecsElapsed()));
  }
  return true;
}

bool RawBlock(const std::string& device, const std::string& command, int count, Samples& samples) {
  RawLoop raw(device);
  if (!raw.Ok()) return false;
  for (int i = 0; i < kWarmUp; ++i) raw.RoundTrip(command);
  QElapsedTimer clock;
  for (int i = 0; i < count; ++i) {
    clock.start();
    if (!raw.RoundTrip(command)) return false;
    samples.push_back(static_cast<double>(clock.nsecsElapsed()));
  }
  return true;
}

int RoundTrip() {
  emu::PtyFront front;
  if (!front.Start({})) {
    std::fprintf(stderr, "the emulated printer did not start: %s\n", front.Error().c_str());
    return 1;
  }
  // A reading line request outside a reading: a short error reply every time.
  const std::string command = NextLineCommand();
  Samples ours, raw;
  for (int block = 0; block < kBlocks; ++block) {
    if (!OursBlock(front.DevicePath(), command, kRoundTripsPerBlock, ours) ||
        !RawBlock(front.DevicePath(), command, kRoundTripsPerBlock, raw)) {
      std::fprintf(stderr, "a round trip failed\n");
      return 1;
    }
  }
  double oursTotal = 0, rawTotal = 0;
  for (double t : ours) oursTotal += t;
  for (double t : raw) rawTotal += t;
  const double n = static_cast<double>(ours.size());
  std::printf("round trip   median ours %.1f us, raw loop %.1f us (means %.1f and %.1f), %d round trips each\n",
              Median(ours) / 1000, Median(raw) / 1000, oursTotal / n / 1000, rawTotal / n / 1000,
              static_cast<int>(n));
  std::printf("round trip   ratio ours/raw = %.3f on the medians, %.3f on the means (target at most 1.10)\n",
              Median(ours) / Median(raw), oursTotal / rawTotal);
  return 0;
}

int Capture(const char* ecfctl) {
  // A fiscal-memory reading of R reductions of one line each has R + 3 lines.
  emu::PtyOptions options;
  options.baud = kCaptureBaud;
  options.printer.reductions = kCaptureLines - 3;
  options.printer.linesPerRecord = 1;
  emu::PtyFront front;
  if (!front.Start(options)) {
    std::fprintf(stderr, "the emulated printer did not start: %s\n", front.Error().c_str());
    return 1;
  }
  const std::string last = PreencheZeros(std::to_string(kCaptureLines - 3), 4);
  const std::string start = CaptureByReductions("0001", last);

  // The bytes on the wire, worked out on a copy of the printer.
  emu::EmulatedPrinter copy(front.Printer());
  long long bytes = 0;
  int lines = 0;
  for (std::string command = start;; command = NextLineCommand()) {
    const std::string reply = copy.Handle(command).value_or("");
    bytes += static_cast<long long>(command.size() + reply.size());
    if (reply.size() > 1 && reply[1] == ']') break;
    if (ParseReply(reply).kind != ReplyClass::Success || lines > kCaptureLines) {
      std::fprintf(stderr, "the emulated printer did not give the reading: %s\n", reply.c_str());
      return 1;
    }
    ++lines;
  }
  const double wireSeconds = static_cast<double>(bytes) * 10 / kCaptureBaud;

  QTemporaryDir dir;
  const QString out = dir.filePath("reading.txt");
  QProcess process;
  QElapsedTimer clock;
  clock.start();
  process.start(QString::fromLocal8Bit(ecfctl),
                {"capture", "--port", QString::fromStdString(front.DevicePath()), "--out", out,
                 "15", "0001", QString::fromStdString(last)});
  if (!process.waitForFinished(10 * 60 * 1000) || process.exitCode() != 0) {
    std::fprintf(stderr, "the capture failed: %s\n", process.readAllStandardError().constData());
    return 1;
  }
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

  // The same reading through the raw loop: what the emulated printer's own
  // pacing costs over the wire time, apart from our code.
  double rawSeconds = -1;
  {
    RawLoop raw(front.DevicePath());
    QElapsedTimer rawClock;
    rawClock.start();
    bool ok = raw.Ok() && raw.RoundTrip(start);
    for (int i = 0; ok && i < lines; ++i) ok = raw.RoundTrip(NextLineCommand());
    if (ok) rawSeconds = static_cast<double>(rawClock.nsecsElapsed()) / 1e9;
  }
  std::printf("capture      %d lines, %lld bytes on the wire at %d baud: wire %.2f s, ecfctl capture %.2f s,"
              " raw loop %.2f s\n",
              lines, bytes, kCaptureBaud, wireSeconds, seconds, rawSeconds);
  std::printf("capture      ratio ecfctl/wire = %.3f (target at most 1.05); raw loop/wire = %.3f\n",
              seconds / wireSeconds, rawSeconds / wireSeconds);
  return 0;
}

}  // namespace

// link_benchmark [round-trip | capture] [PATH-OF-ECFCTL]: both by default.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string which = argc > 1 ? argv[1] : "";
  const char* ecfctl = argc > 2 ? argv[2] : ECFCTL_PATH;
  int failed = 0;
  if (which.empty() || which == "round-trip") failed |= RoundTrip();
  std::fflush(stdout);
  if (which.empty() || which == "capture") failed |= Capture(ecfctl);
  return failed;
}
