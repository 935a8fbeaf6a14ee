// Fuzz target: any bytes from either side of the monitor, in any slices,
// with time passing between them. The session never crashes and keeps its
// bounds; every line it prints and every JSON object is one line with no
// control character in it; the record always reads back as a script
// without errors, holding a step for no more exchanges than there were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "monitor/record.h"
#include "monitor/report.h"
#include "monitor/session.h"
#include "script/script.h"

namespace {

using namespace ecf::monitor;

struct Sink : SessionSink {
  void OnExchange(const Exchange& e) override {
    if (e.command.size() > kKeptCommandChars || e.reply.size() > kKeptReplyChars) std::abort();
    if (e.command.empty() || e.command[0] != '\x1b') std::abort();
    ++exchanges;
    AppendExchangeLines(e, lines);
    AppendExchangeJson(e, json);
    record += recorder.Exchange(e);
  }
  void OnWarning(const Warning& w) override {
    AppendWarningLine(w, lines);
    AppendWarningJson(w, json);
    record += recorder.Warning(w);
  }
  Recorder recorder;
  std::string lines, json, record;
  long exchanges = 0;
};

void NoControlButLineEnds(const std::string& text) {
  for (char c : text)
    if (c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t setup = in.Byte();
  Sink sink;
  std::string record = Recorder::Open({0, "Com1 \n(x)", "/tmp/\x1b]0;a", (setup & 1) != 0});
  Session session({1'000'000, (setup & 1) != 0}, sink);
  long long now = 0;
  while (!in.Empty()) {
    const uint8_t how = in.Byte();
    now += (how >> 2) * 25'000;  // up to about 1.6 s between slices
    const Moment at{now, 1'700'000'000'000LL + now / 1000};
    if ((how & 3) == 3) {
      session.Tick(at);
      // Whatever was due has fallen.
      if (session.NextDeadline() >= 0 && session.NextDeadline() <= now) std::abort();
      continue;
    }
    std::string bytes = in.Text();
    // Mostly frames of the protocol's own characters, so the fuzzer finds them.
    if (how & 2) bytes = ((how & 1) ? "\x1b." : ".") + bytes + "}";
    session.Feed((how & 1) ? Side::Application : Side::Printer, bytes, at);
  }
  session.Finish({now + 1, 0});
  record += sink.record + sink.recorder.Close("fim\r\n");
  NoControlButLineEnds(sink.lines);
  NoControlButLineEnds(sink.json);
  std::size_t objects = 0;
  for (char c : sink.json) objects += c == '\n';
  if (objects > 0 && sink.json.back() != '\n') std::abort();
  const ecf::script::ParseResult parsed = ecf::script::ParseScript(record, "fuzz.ecf");
  if (!parsed.errors.empty()) std::abort();
  long steps = 0;
  for (const ecf::script::Step& step : parsed.script.steps)
    if (step.Counts()) ++steps;
  if (steps > sink.exchanges) std::abort();
  return 0;
}
