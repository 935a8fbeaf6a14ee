// What the session window costs a technician with a long day behind them:
// a journal of 100,000 exchanges opened ("Abrir diário..."), scrolled from
// end to end, and searched, in the window as it is (offscreen platform).
//
// Opening is measured twice:
//   - in the process, from the call to the list painted, against the bare
//     read of the same file's bytes in the same run (the floor);
//   - as the whole program, provex_screens opening the journal and saving
//     the window's picture, against the same program saving the empty
//     window, the two taking turns.
// Scrolling: the list moved to 400 places spread over its length, each
// painted at once; the median and the longest frame. Searching: a query
// typed into "Buscar", each keystroke's filtering and painting.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/session_model.h"
#include "bench/session_window.h"
#include "benchmarks/bench_support.h"
#include "protocol/frames.h"
#include "script/journal_entry.h"

namespace {

using ecf::bench_support::Median;
using O = ecf::script::ExchangeResult::Outcome;

constexpr int kExchanges = 100000;
constexpr int kRuns = 7;
constexpr int kScrollPlaces = 400;

// A day at a busy till: coupons of three items, totalled and closed, an
// error now and then, a silent printer once in a while, a reading a shift.
std::string DayOfExchanges() {
  const std::string esc(1, ecf::kEsc);
  ecf::script::JournalFormatter journal("provex");
  std::string text;
  const std::vector<std::pair<std::string, std::string>> coupon = {
      {esc + ".17                    }", ".+0000004196}"},
      {esc + ".01123          0002000000000350000000000700CAF\xC9                    T01}", ".+0000001000000000700}"},
      {esc + ".01456          0001000000001990000000001990P\xC3O DE QUEIJO          T02}", ".+0000002000000002690}"},
      {esc + ".01789          0003000000000120000000000360\xC1GUA MINERAL          F  }", ".+0000003000000003050}"},
      {esc + ".1001000000003050}", ".+0000000000003050000000003050000000000000}"},
      {esc + ".12N}", ".+0000}"},
  };
  for (int i = 0; i < kExchanges; ++i) {
    const auto& [command, reply] = coupon[static_cast<std::size_t>(i) % coupon.size()];
    ecf::script::JournalExchange entry;
    const int second = i % 86400;
    entry.stamp = {{2026, 12, 17, second / 3600, second / 60 % 60, second % 60}, i % 1000};
    entry.link = {1, "/dev/ttyUSB0", false};
    entry.command = command;
    entry.result = {O::Reply, reply, ""};
    if (i % 97 == 0) entry.result = {O::Reply, ".-0003Cupom aberto}", ""};
    if (i % 1009 == 0) entry.result = {O::Silent, "", ""};
    entry.ms = 40 + i % 7;
    text += journal.Exchange(entry);
  }
  return text;
}

double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

struct Figures {
  std::vector<double> samples;
  void Add(double ms) { samples.push_back(ms); }
  std::string Text() const {
    if (samples.empty()) return "none";
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    char line[128];
    std::snprintf(line, sizeof line, "median %.1f ms (spread %.1f to %.1f, %zu runs)", Median(samples), *low, *high,
                  samples.size());
    return line;
  }
};

double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The whole program, from its start to its end; -1 when it failed.
double ProgramMs(const QString& program, const QStringList& args) {
  QElapsedTimer took;
  took.start();
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", program.toLocal8Bit().constData(),
                 process.readAllStandardError().constData());
    return -1;
  }
  return Ms(took);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("2026-12-17.ecf"));
  const std::string day = DayOfExchanges();
  std::ofstream(path.toStdString(), std::ios::binary) << day;
  std::printf("journal: %d exchanges, %.1f MiB; load average %.2f at the start\n", kExchanges,
              static_cast<double>(day.size()) / (1 << 20), LoadAverage());

  // Opening, in the process: the bare read and the open take turns.
  Figures read, open;
  for (int run = 0; run < kRuns; ++run) {
    bench::SessionWindow window;
    window.resize(900, 560);
    window.show();
    QApplication::processEvents();
    for (int side = 0; side < 2; ++side) {
      const bool openFirst = run % 2 == 0;
      QElapsedTimer took;
      if ((side == 0) == openFirst) {
        took.start();
        if (!window.OpenJournal(path).isEmpty()) return 1;
        window.Table()->viewport()->repaint();
        open.Add(Ms(took));
      } else {
        took.start();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().size() != static_cast<qint64>(day.size())) return 1;
        read.Add(Ms(took));
      }
    }
  }
  std::printf("open in the process (call to list painted): %s\n", open.Text().c_str());
  std::printf("  the file's bytes read alone:              %s\n", read.Text().c_str());

  // Scrolling and searching on one window with the day open.
  bench::SessionWindow window;
  window.resize(900, 560);
  window.show();
  if (!window.OpenJournal(path).isEmpty()) return 1;
  QApplication::processEvents();
  QScrollBar* bar = window.Table()->verticalScrollBar();
  Figures frames;
  for (int place = 0; place <= kScrollPlaces; ++place) {
    QElapsedTimer took;
    took.start();
    bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * place / kScrollPlaces));
    window.Table()->viewport()->repaint();
    frames.Add(Ms(took));
  }
  const double longest = *std::max_element(frames.samples.begin(), frames.samples.end());
  std::printf("scroll, one place of %d painted: median %.2f ms, longest %.2f ms (%s)\n", kScrollPlaces,
              Median(frames.samples), longest, longest < 50 ? "no stall" : "STALL");

  auto* search = window.findChild<QLineEdit*>(QStringLiteral("Busca"));
  Figures keys;
  const QString query = QStringLiteral("cupom aberto");
  for (int length = 1; length <= query.size(); ++length) {
    QElapsedTimer took;
    took.start();
    search->setText(query.left(length));
    window.Table()->viewport()->repaint();
    keys.Add(Ms(took));
  }
  const double slowestKey = *std::max_element(keys.samples.begin(), keys.samples.end());
  std::printf("search \"%s\" typed, each key filtered and painted: median %.1f ms, slowest %.1f ms; %d rows found\n",
              query.toUtf8().constData(), Median(keys.samples), slowestKey, window.Table()->model()->rowCount());

  // The whole program: opening the day and saving the window's picture,
  // against the empty window saved; the two take turns.
  const QString screens = QStringLiteral(PROVEX_SCREENS_PATH);
  const QString picture = dir.filePath(QStringLiteral("w.png"));
  Figures empty, whole;
  std::vector<double> added;
  for (int run = 0; run < kRuns; ++run) {
    double a = 0, b = 0;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == (run % 2 == 0))
        b = ProgramMs(screens, {QStringLiteral("--abrir-diario"), path, QStringLiteral("--grab-diario"), picture});
      else
        a = ProgramMs(screens, {QStringLiteral("--diario"), QStringLiteral("--grab-diario"), picture});
    }
    if (a < 0 || b < 0) return 1;
    empty.Add(a);
    whole.Add(b);
    added.push_back(b - a);
  }
  std::printf("whole program, the day opened and its picture saved: %s\n", whole.Text().c_str());
  std::printf("  the same with the empty window:                    %s\n", empty.Text().c_str());
  const double openMs = Median(added);
  std::printf("  the day adds %.1f ms (median of the runs' differences); target under 1000 ms: %s\n", openMs,
              openMs < 1000 && Median(open.samples) < 1000 ? "met" : "NOT MET");
  std::printf("load average %.2f at the end\n", LoadAverage());
  return 0;
}
