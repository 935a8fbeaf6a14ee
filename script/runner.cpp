/*
 * Runs scripts against a serial link. PrepareScripts first reads and dry-runs each script,
 * collecting parse and composition errors, and ScriptRunner::Run then walks the same cached steps,
 * sending commands and captures. Clock, port and handshake steps change runner state that later
 * steps use, and EnsurePort opens a step's port only when it differs from the open one.
 * portFailed_ is never cleared here, so after a port failure every later script is only skipped.
 * Each counting step goes through Report or Skip, which feed the line hook, the pass and fail
 * counts and, with junit set, the suite that Run pushed.
 */
#include "script/runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "capture/line_file.h"
#include "capture/reading_capture.h"
#include "commands/catalogue.h"
#include "protocol/line_text.h"
#include "script/escapes.h"
#include "script/report.h"
#include "script/script_files.h"

namespace ecf::script {
namespace {

// The clock a script's presets see: the run's, then what its clock lines fix.
void ApplyClockLine(const Step& step, SettableClock& clock) { FixClock(clock, step.today, step.now); }

// Drops the directories and the last extension: "tests/coupon.ecf" gives "coupon", while ".hidden"
// stays whole. With no '/', npos + 1 wraps to 0.
std::string Stem(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// Steps are kept in StepCache, so Run reads the same parsed steps. A file that cannot be read is
// reported and not added to `scripts`.
std::vector<std::string> PrepareScripts(const std::vector<std::string>& paths, const SettableClock& runClock,
                                        StepCache& steps, std::vector<PreparedScript>& scripts) {
  std::vector<std::string> errors;
  for (const std::string& path : paths) {
    PreparedScript prepared{path, {}, TerminalText(path)};
    if (std::string error = ReadScriptFile(path, prepared.text); !error.empty()) {
      errors.push_back(path + ": não foi possível ler o roteiro: " + error);
      continue;
    }
    StepReader reader(prepared.text, path, false);
    // Each script gets its own copy of the run clock, so one script's clock lines do not reach
    // another.
    SettableClock clock = runClock;
    std::vector<std::string> stepErrors;
    std::string_view block;
    int line = 0;
    while (reader.NextBlock(block, line)) {
      StepCache::Kept* kept = steps.Read(reader, block, line);
      if (!kept) continue;
      const Step& step = kept->step;
      // Clock lines are applied in order, so each command is composed at the time Run will also
      // reach.
      if (step.kind == StepKind::Clock) ApplyClockLine(step, clock);
      const auto where = [&] { return path + ":" + std::to_string(step.line) + ": "; };
      if (step.kind == StepKind::Raw && !FitsCommandBuffer(step.bytes))
        stepErrors.push_back(where() + kCommandTooLongMessage);
      // A reading's file may be neither a script of the run nor a pipe
      // that would hold the reading up: known before anything is sent.
      if (step.kind == StepKind::Capture && !step.file.empty())
        if (std::string refusal = OutputRefusal(step.file, paths); !refusal.empty())
          stepErrors.push_back(where() + refusal);
      // Only command steps are composed below.
      if (step.kind != StepKind::Command) continue;
      if (kept->capturedReading) {
        stepErrors.push_back(where() + "53 é a captura de uma leitura: use um passo capture");
        continue;
      }
      // Composed with the script's clock as it stands at this step.
      steps.Compose(*kept, clock);
      const ComposeOutcome& composed = kept->outcome;
      if (composed.exitCode != 0)
        stepErrors.push_back(where() + composed.message);
      else if (!FitsCommandBuffer(composed.command.text, composed.command.continuation))
        stepErrors.push_back(where() + kCommandTooLongMessage);
    }
    // What the parse found, then what the dry run found.
    for (const auto& e : reader.Errors()) errors.push_back(e.Text());
    // For each script, parse errors come first, then the dry run's.
    errors.insert(errors.end(), stepErrors.begin(), stepErrors.end());
    scripts.push_back(std::move(prepared));
  }
  return errors;
}

ScriptRunner::ScriptRunner(SerialLinkBinding& link, StepCache& steps, RunSettings settings, RunHooks hooks)
    : link_(link), exchange_(link), steps_(steps), settings_(settings), hooks_(std::move(hooks)) {}

bool ScriptRunner::Run(const PreparedScript& prepared, const SettableClock& runClock) {
  const std::string& file = prepared.shownFile;
  suites_.push_back({file, {}});
  // Each script starts on port 1 with the DSR/DTR handshake and the run clock, whatever the
  // previous script left.
  port_ = 1;
  exchange_.SetHandshake(HandshakeMode::DsrDts);
  clock_ = runClock;
  bool stopped = portFailed_;
  StepReader reader(prepared.text, file, false);
  std::string_view block;
  int line = 0;
  while (reader.NextBlock(block, line)) {
    StepCache::Kept* kept = steps_.Read(reader, block, line);
    if (!kept) continue;  // the dry run has found no error: never
    const Step& step = kept->step;
    // A stop request is checked before each step; later counting steps are then only skipped.
    if (!stopped && Stopping()) stopped = stopped_ = true;  // between two steps
    if (stopped) {
      if (step.Counts()) Skip(file, step);
      continue;
    }
    switch (step.kind) {
      case StepKind::Clock: ApplyClockLine(step, clock_); continue;
      case StepKind::Port: port_ = step.port; continue;
      case StepKind::Handshake:
        exchange_.SetHandshake(step.xonXoff ? HandshakeMode::XonXoff : HandshakeMode::DsrDts);
        continue;
      case StepKind::Command:
      case StepKind::Raw:
      case StepKind::Capture: break;
    }
    // A port that will not open skips this step and stops the script; EnsurePort has set
    // portFailed_.
    if (!EnsurePort(file, step)) {
      stopped = true;
      Skip(file, step);
      continue;
    }
    const bool ok = step.kind == StepKind::Capture ? Capture(file, step) : Exchange(file, *kept);
    // A signal during the step (its wait cut short) ends the run as stopped.
    if (Stopping()) stopped_ = true;
    // Stops after a port failure, after a stop request, or after a failed step unless keepGoing is
    // set.
    if (portFailed_ || stopped_ || (!ok && !settings_.keepGoing)) stopped = true;
  }
  // False only on a port failure; failed steps alone leave it true.
  return !portFailed_;
}

bool ScriptRunner::EnsurePort(const std::string& file, const Step& step) {
  if (openPort_ == port_) return true;
  if (openPort_) link_.ClosePort(openPort_);
  openPort_ = 0;
  // The time-out is narrowed to 16 bits for OpenPort.
  if (!link_.OpenPort(port_, static_cast<std::uint16_t>(settings_.timeoutSeconds))) {
    if (hooks_.portTrouble)
      hooks_.portTrouble(file + ":" + std::to_string(step.line) + ": port " + std::to_string(port_) + ": " +
                         link_.LastError());
    portFailed_ = true;
    return false;
  }
  openPort_ = port_;
  return true;
}

// result_ is reused across steps, so the returned reference holds only until the next Send.
const ExchangeResult& ScriptRunner::Send(const std::string& text, const std::string& continuation) {
  const SendResult& sent = exchange_.Send(text, continuation);
  if (!sent.sent) {  // the dry run keeps this from happening
    result_.outcome = ExchangeResult::Outcome::LinkError;
    result_.error = sent.refusal;
    result_.reply = sent.reply;
    return result_;
  }
  ResultOf(link_.LastReplyStatus(), sent.reply, link_.LastError(), result_);
  // A link error marks the port failed, which stops this script and every later one.
  if (result_.outcome == ExchangeResult::Outcome::LinkError) portFailed_ = true;
  return result_;
}

bool ScriptRunner::Exchange(const std::string& file, StepCache::Kept& kept) {
  const Step& step = kept.step;
  if (step.kind == StepKind::Command) {
    steps_.Compose(kept, clock_);
    if (kept.outcome.exitCode != 0)  // the clock moved a preset the dry run saw pass: nothing is sent
      return Report(file, step, "", "(not sent)", {}, {false, "", "", kept.outcome.message});
  }
  const Composition& command = kept.outcome.command;
  // The time covers only the send and its reply, not composition.
  const auto start = Clock::now();
  const ExchangeResult& result = Send(command.text, command.continuation);
  const auto took = Clock::now() - start;
  const bool ok = Holds(step.expectations, result, why_);
  ShowReply(result, replyShown_);
  return Report(file, step, kept.shown, replyShown_, took, {ok, kept.expected, kept.ExpectedShown(), why_});
}

// The reading through the capture engine to the step's file (or a
// temporary one), line by line as the printer gives it, and its length
// checked.
bool ScriptRunner::Capture(const std::string& file, const Step& step) {
  const auto start = Clock::now();
  std::string path = step.file;
  std::string noTemporary;
  if (path.empty()) {  // a name of our own, so that nothing else is written over
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
      noTemporary = "não há pasta temporária (" + error.message() + ")";
    } else {
      // mkstemp replaces the X's and creates the file; its descriptor is closed because the sink
      // opens the file by path.
      std::string name = (folder / "ecfctl-run-XXXXXX").string();
      const int fd = mkstemp(name.data());
      if (fd >= 0) {
        close(fd);
        path = name;
      } else {
        noTemporary = std::string("não foi possível criar um arquivo temporário: ") + std::strerror(errno);
      }
    }
  }
  Verdict verdict;
  std::string shown;
  // Without a file the step fails with the reason and shows "0 lines".
  if (path.empty()) {
    verdict.why = noTemporary;
    shown = "0 lines";
  } else {
    capture::SerialReadingLink reading(exchange_);
    capture::DirectLineFile sink(path);
    capture::CaptureHooks hooks;
    hooks.stopRequested = [this] { return Stopping(); };
    const capture::CaptureOutcome outcome = capture::CaptureReading(step.bytes, reading, sink, {}, hooks);
    if (outcome.ending == capture::Ending::LineGone) portFailed_ = true;
    if (outcome.ending == capture::Ending::Stopped) stopped_ = true;
    if (outcome.ending != capture::Ending::Whole) verdict.why = outcome.Report();
    shown = std::to_string(outcome.lines) + " lines" + (step.file.empty() ? "" : " to " + TerminalText(step.file));
    // The line count is checked only when the capture ended whole and the step asks for one:
    // "lines >= 10" with 8 lines gives "got 8".
    if (verdict.why.empty() && step.lines) {
      const long lines = static_cast<long>(outcome.lines);
      verdict.expected = std::string("lines ") + (step.atLeast ? ">= " : "") + std::to_string(*step.lines);
      if (step.atLeast ? lines < *step.lines : lines != *step.lines) verdict.why = "got " + std::to_string(lines);
    }
    // Only a temporary file is removed; a named one is kept.
    if (step.file.empty()) std::remove(path.c_str());
  }
  verdict.ok = verdict.why.empty();
  return Report(file, step, EncodeRaw(step.bytes), shown, Clock::now() - start,
                {verdict.ok, verdict.expected, TerminalText(verdict.expected), verdict.why});
}

bool ScriptRunner::Report(const std::string& file, const Step& step, std::string_view sent, std::string_view reply,
                          Clock::duration took, const Judged& judged) {
  StepLine line;
  // number_ counts steps over the whole run, across scripts.
  line.number = ++number_;
  line.file = file;
  line.line = step.line;
  line.sent = sent;
  line.reply = reply;
  line.ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  line.ok = judged.ok;
  line.expected = judged.expectedShown;
  line.why = judged.why;
  FormatStepLine(line, lineText_);
  // A CI log follows the lines as the steps end.
  if (hooks_.line) hooks_.line(lineText_);
  (judged.ok ? passed_ : failed_)++;
  // The pass and fail counts are updated before this point, so they hold whether or not a report
  // is kept.
  if (!settings_.junit) return judged.ok;
  JunitCase c;
  c.name = "line " + std::to_string(step.line) + ": " + step.source;
  c.classname = Stem(file);
  c.seconds = std::chrono::duration<double>(took).count();
  c.state = judged.ok ? JunitCase::State::Passed : JunitCase::State::Failed;
  // Built for passed cases too; JunitXml writes the message only for failures.
  c.message = (judged.expected.empty() ? std::string("any reply but an error") : std::string(judged.expected)) + ": " +
              std::string(judged.why);
  c.output = lineText_;
  suites_.back().cases.push_back(std::move(c));
  return judged.ok;
}

void ScriptRunner::Skip(const std::string& file, const Step& step) {
  // A skipped step prints no line and counts as neither passed nor failed.
  if (!settings_.junit) return;
  JunitCase c;
  c.name = "line " + std::to_string(step.line) + ": " + step.source;
  c.classname = Stem(file);
  c.state = JunitCase::State::Skipped;
  suites_.back().cases.push_back(std::move(c));
}

}  // namespace ecf::script
