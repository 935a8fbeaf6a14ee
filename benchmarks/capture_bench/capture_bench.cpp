// capture_bench: captures a fiscal-memory reading of 100,000 lines (or
// --lines N) from the emulated printer in the bench window, offscreen, the
// way a user does it (TAVO, the range, "&Executa"), and prints the time per
// line of the first and of the last thousand lines. The log and the file
// grow all the while; the cost of a line must not grow with them.
//
//   capture_bench [--lines N] [--serial]
//
// --serial puts the printer on a pseudo-terminal behind the real serial
// link instead of answering in process (the line then dominates the time).
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <time.h>

#include "bench/form_ecf.h"
#include "bench/parameter_panels.h"
#include "commands/clock.h"
#include "emulator/fronts.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"

namespace {

using Clock = std::chrono::steady_clock;

// The GUI thread's own processor time, in microseconds: what a line costs
// the program, whatever else the machine is doing.
double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The link, with the moment every line request came back.
class TimedLink : public ecf::SerialLinkBinding {
 public:
  explicit TimedLink(ecf::SerialLinkBinding& inner) : inner_(inner) {}
  bool OpenPort(int port, std::uint16_t timeout) override { return inner_.OpenPort(port, timeout); }
  void ClosePort(int port) override { inner_.ClosePort(port); }
  void ExchangeDsrDts(const char* command, unsigned char* area) override {
    inner_.ExchangeDsrDts(command, area);
    Stamp(command);
  }
  void ExchangeXonXoff(const char* command, unsigned char* area) override {
    inner_.ExchangeXonXoff(command, area);
    Stamp(command);
  }
  std::string LastError() const override { return inner_.LastError(); }

  std::vector<Clock::time_point> stamps;  // the start reply, then every line request
  std::vector<double> cpu;                // the thread's processor time at the same moments

 private:
  void Stamp(const char* command) {
    if (stamps.empty() || command == ecf::NextLineCommand()) {
      stamps.push_back(Clock::now());
      cpu.push_back(ThreadMicros());
    }
  }
  ecf::SerialLinkBinding& inner_;
};

struct Figures {
  double mean = 0, median = 0;
};

// Microseconds per line of lines [first, first + count), a line's time
// being from the reply before it to its own.
Figures PerLine(const std::vector<double>& micros, std::size_t first, std::size_t count) {
  std::vector<double> us;
  for (std::size_t i = first; i < first + count && i < micros.size(); ++i) us.push_back(micros[i] - micros[i - 1]);
  Figures f;
  if (us.empty()) return f;
  f.mean = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
  std::nth_element(us.begin(), us.begin() + static_cast<long>(us.size() / 2), us.end());
  f.median = us[us.size() / 2];
  return f;
}

long CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::count(std::istreambuf_iterator<char>(in), {}, '\n');
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  long lines = 100000;
  bool serial = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) {
      lines = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--serial")) {
      serial = true;
    } else {
      std::fprintf(stderr, "usage: capture_bench [--lines N] [--serial]\n");
      return 2;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Talonex"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  // A reading of R reductions of 1000 lines each has 2 + 1000 R + 1 lines.
  constexpr int kLinesPerRecord = 1000;
  ecf::emu::PrinterOptions options;
  options.linesPerRecord = kLinesPerRecord;
  const long records = std::clamp<long>((std::max(lines, 1000L) - 3 + kLinesPerRecord - 1) / kLinesPerRecord, 1, 9999);
  options.reductions = static_cast<int>(records);
  const long expected = ecf::emu::FiscalReadingLines(records, kLinesPerRecord);

  QTemporaryDir dir;
  if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
    std::fprintf(stderr, "capture_bench: no temporary directory\n");
    return 1;
  }
  ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
  vcl::SetMessageHandler([](const vcl::MessageRequest& r) {
    std::fprintf(stderr, "capture_bench: message: %s %s\n", r.text.toUtf8().constData(), r.detail.toUtf8().constData());
    return vcl::MessageAnswer::Yes;
  });

  ecf::emu::EmulatedPrinter printer(options);
  ecf::emu::InProcessSerialLink inProcess(printer);
  ecf::emu::PtyFront front;
  std::unique_ptr<ecf::serkalvo::SerkalvoLink> serialLink;
  ecf::SerialLinkBinding* inner = &inProcess;
  if (serial) {
    ecf::emu::PtyOptions pty;
    pty.printer = options;
    if (!front.Start(pty)) {
      std::fprintf(stderr, "capture_bench: %s\n", front.Error().c_str());
      return 1;
    }
    ecf::serial::PortMap ports;
    ports.Map(1, front.DevicePath());
    serialLink = std::make_unique<ecf::serkalvo::SerkalvoLink>(ports);
    inner = serialLink.get();
  }
  TimedLink link(*inner);

  bench::FormECF form(link);
  form.show();
  form.ComClick(1);
  form.PaletteClick(53);
  char end[8];
  std::snprintf(end, sizeof end, "%04ld", records);
  form.Record().SetText("EdTavoIni", "0001");
  form.Record().SetText("EdTavoFim", end);
  form.Panels().Refresh();

  const Clock::time_point begin = Clock::now();
  form.BtEnviaClick();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();

  const std::vector<Clock::time_point>& t = link.stamps;
  const long captured = CountLines("14122023.KLV");
  // stamps: the start reply (line 1), lines 2 .. L, then the end reply.
  const std::size_t lineStamps = t.size() > 1 ? t.size() - 1 : 0;
  std::printf("capture_bench: %s link, %ld lines expected, %ld in the file, %.2f s in all (%.1f us a line)\n",
              serial ? "serial" : "in-process", expected, captured, seconds, seconds * 1e6 / std::max(captured, 1L));
  if (captured != expected || lineStamps < 2001) {
    std::fprintf(stderr, "capture_bench: the capture did not run to its end\n");
    return 1;
  }
  std::vector<double> wall;
  for (const Clock::time_point& p : t) wall.push_back(std::chrono::duration<double, std::micro>(p - t[0]).count());
  const std::size_t middle = lineStamps / 2, last = lineStamps - 1000;
  std::printf("  microseconds a line      wall clock (median)    processor time (median)\n");
  const auto row = [&](const char* name, std::size_t from) {
    const Figures w = PerLine(wall, from, 1000), c = PerLine(link.cpu, from, 1000);
    std::printf("  %-22s %10.1f (%8.1f)    %10.1f (%8.1f)\n", name, w.mean, w.median, c.mean, c.median);
    return std::make_pair(w.mean, c.mean);
  };
  const auto first = row("first thousand lines", 1);
  row("middle thousand lines", middle);
  const auto final = row("last thousand lines", last);
  const double wallRatio = final.first / first.first, cpuRatio = final.second / first.second;
  std::printf("  last / first: %.2f wall clock, %.2f processor time (target: at most 1.20) %s\n", wallRatio, cpuRatio,
              cpuRatio <= 1.2 ? "met" : "NOT MET");
  return 0;
}
