// ecfctl run: test scripts against the printer. Every script is read and
// every command composed before anything goes out, so that a script error
// never leaves a half-run sequence on the printer.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "capture/line_file.h"
#include "protocol/line_text.h"
#include "capture/reading_capture.h"
#include "platform/link_setup/link_setup.h"
#include "platform/process/paced_output.h"
#include "platform/process/stop_signals.h"
#include "platform/serial/serial_line.h"
#include "protocol/exchange.h"
#include "script/escapes.h"
#include "script/judge.h"
#include "script/junit.h"
#include "script/report.h"
#include "script/script.h"
#include "tools/cli_usage.h"
#include "commands/compose_actions.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

using script::ExchangeResult;
using script::Step;
using script::StepKind;


enum Exit { kAllPassed = 0, kStepFailed = 1, kScriptError = 2, kPortUnusable = 3, kStopped = 5 };

int Fail(int code, const std::string& message) { return ecf::Fail("run", code, message); }

// Largest script read: a bound for a device or a pipe that never ends.
constexpr std::size_t kMaxScriptBytes = 64 << 20;
// Compositions kept at once; a script of more distinct steps composes the
// older ones again.
constexpr std::size_t kMaxCompositions = 4096;

// The clock a script's presets see: the run's, then what its clock lines fix.
void ApplyClockLine(const Step& step, SettableClock& clock) { FixClock(clock, step.today, step.now); }

std::string Stem(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

bool SameTime(const DateTime& a, const DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

// A composition is a function of the command, its actions and the clock:
// a step is composed once on the dry run and again only when the clock has
// moved on since, as composing from actions costs more than an exchange
// with the printer. The step's own line stands for its number and actions.
class Compositions {
 public:
  struct Composed {
    ComposeOutcome outcome;
    std::string shown;  // the command as a step line shows it
  };

  const Composed& Of(const Step& step, const Clock& clock) {
    const DateTime when = clock.Now();
    if (known_.size() >= kMaxCompositions && !known_.count(step.source)) known_.clear();
    const auto [found, fresh] = known_.try_emplace(step.source);
    Timed& timed = found->second;
    if (!fresh && SameTime(timed.when, when)) return timed.composed;
    SettableClock fixed;
    fixed.Set(when);
    timed.when = when;
    std::vector<std::string> actions;
    std::string error;
    script::SplitActions(step.ActionText(), actions, error);  // the reader has checked them
    timed.composed.outcome = ComposeFromActions(step.number, actions, fixed);
    const Composition& command = timed.composed.outcome.command;
    timed.composed.shown = script::EncodeRaw(command.text + command.continuation);
    return timed.composed;
  }

 private:
  struct Timed {
    DateTime when;
    Composed composed;
  };
  std::unordered_map<std::string, Timed> known_;
};

// A script read whole and checked on a dry run; it is read again, a step at
// a time, as it runs, so that a long script is never held as steps.
struct Prepared {
  std::string file;
  std::string text;
  std::string shownFile;  // the file's name as a step line shows it, escaped
};

// The file's bytes, read at the size it tells (or to its end, for a pipe),
// at most kMaxScriptBytes of them: "" or why not.
std::string ReadWhole(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat about {};
  if (fstat(fd, &about) == 0 && S_ISDIR(about.st_mode)) {
    close(fd);
    return std::strerror(EISDIR);
  }
  text.clear();
  if (S_ISREG(about.st_mode) && static_cast<std::size_t>(about.st_size) <= kMaxScriptBytes)
    text.reserve(static_cast<std::size_t>(about.st_size) + 1);
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<std::size_t>(got));
      if (text.size() > kMaxScriptBytes) {
        close(fd);
        text.clear();
        return "passa de " + std::to_string(kMaxScriptBytes >> 20) + " MiB; não é um roteiro";
      }
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      const std::string why = std::strerror(errno);
      close(fd);
      return why;
    }
  }
  close(fd);
  return "";
}

// What stays the same for one file whatever name it is given; "" when
// there is no such file.
std::string FileIdentity(const std::string& path) {
  struct stat about {};
  if (stat(path.c_str(), &about) != 0) return {};
  return std::to_string(about.st_dev) + ":" + std::to_string(about.st_ino);
}

// Why a run may not write to `path` while it reads `scripts`: it is one of
// them (by any name), or what stands there is no regular file. "" when it may.
std::string OutputRefusal(const std::string& path, const std::vector<std::string>& scripts) {
  const std::string identity = FileIdentity(path);
  for (const std::string& script : scripts)
    if (!identity.empty() && identity == FileIdentity(script))
      return path + ": é o roteiro " + script + "; a execução não grava por cima de um roteiro";
  return capture::DirectLineFile::Refusal(path);
}

// Writes `text` to a new file beside `path` and puts it in place with one
// rename, so that a run killed in the middle leaves the earlier file, never
// an empty or half one. With `probeOnly`, only tries that the folder takes
// a new file. "" or why not.
std::string WriteWhole(const std::string& path, const std::string& text, bool probeOnly = false) {
  std::string partial = path + ".parcial-XXXXXX";
  const int fd = mkstemp(partial.data());
  if (fd < 0) return "não foi possível gravar " + path + ": " + std::strerror(errno);
  std::size_t done = 0;
  while (!probeOnly && done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  const int writeErrno = errno;
  const bool closed = close(fd) == 0;
  if (probeOnly || done != text.size() || !closed) {
    unlink(partial.c_str());
    if (probeOnly) return {};
    return "não foi possível gravar " + path + ": " + std::strerror(done != text.size() ? writeErrno : errno);
  }
  // mkstemp made it private; a report is as readable as any new file.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(partial.c_str(), 0666 & ~mask);
  if (rename(partial.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    unlink(partial.c_str());
    return "não foi possível gravar " + path + ": " + why;
  }
  return {};
}

// Reads every script, parses it and composes every command on a dry run;
// the errors of all files, each with file and line.
std::vector<std::string> Prepare(const std::vector<std::string>& paths, const SettableClock& runClock,
                                 Compositions& compositions, std::vector<Prepared>& scripts) {
  std::vector<std::string> errors;
  for (const std::string& path : paths) {
    Prepared prepared{path, {}, TerminalText(path)};
    if (std::string error = ReadWhole(path, prepared.text); !error.empty()) {
      errors.push_back(path + ": não foi possível ler o roteiro: " + error);
      continue;
    }
    script::StepReader reader(prepared.text, path, false);
    SettableClock clock = runClock;
    std::vector<std::string> stepErrors;
    Step step;
    while (reader.Next(step)) {
      if (step.kind == StepKind::Clock) ApplyClockLine(step, clock);
      const auto where = [&] { return path + ":" + std::to_string(step.line) + ": "; };
      if (step.kind == StepKind::Raw && !FitsCommandBuffer(step.bytes))
        stepErrors.push_back(where() + kCommandTooLongMessage);
      // A reading's file may be neither a script of the run nor a pipe
      // that would hold the reading up: known before anything is sent.
      if (step.kind == StepKind::Capture && !step.file.empty())
        if (std::string refusal = OutputRefusal(step.file, paths); !refusal.empty())
          stepErrors.push_back(where() + refusal);
      if (step.kind != StepKind::Command) continue;
      if (ParseCommandNumber(step.number) == 53) {
        stepErrors.push_back(where() + "53 é a captura de uma leitura: use um passo capture");
        continue;
      }
      const ComposeOutcome& composed = compositions.Of(step, clock).outcome;
      if (composed.exitCode != 0)
        stepErrors.push_back(where() + composed.message);
      else if (!FitsCommandBuffer(composed.command.text, composed.command.continuation))
        stepErrors.push_back(where() + kCommandTooLongMessage);
    }
    // What the parse found, then what the dry run found.
    for (const auto& e : reader.Errors()) errors.push_back(e.Text());
    errors.insert(errors.end(), stepErrors.begin(), stepErrors.end());
    scripts.push_back(std::move(prepared));
  }
  return errors;
}

class Runner {
 public:
  Runner(serkalvo::SerkalvoLink& link, Compositions& compositions, PacedOutput& output, int timeoutSeconds,
         bool keepGoing, bool junit)
      : link_(link),
        exchange_(link),
        compositions_(compositions),
        timeoutSeconds_(timeoutSeconds),
        keepGoing_(keepGoing),
        junit_(junit),
        output_(output) {}

  // Runs one script from the default settings (port 1, DSR/DTS, the run's
  // clock); false when the port could not be used.
  bool Run(const Prepared& prepared, const SettableClock& runClock) {
    const std::string& file = prepared.shownFile;
    suites_.push_back({file, {}});
    port_ = 1;
    exchange_.SetHandshake(HandshakeMode::DsrDts);
    clock_ = runClock;
    bool stopped = portFailed_;
    script::StepReader reader(prepared.text, file, false);
    Step step;
    while (reader.Next(step)) {
      if (!stopped && (process::StopSignalled() || output_.Failure())) stopped = signalled_ = true;  // between two steps
      if (stopped) {
        if (step.Counts()) Skip(file, step);
        continue;
      }
      switch (step.kind) {
        case StepKind::Clock:
          ApplyClockLine(step, clock_);
          continue;
        case StepKind::Port:
          port_ = step.port;
          continue;
        case StepKind::Handshake:
          exchange_.SetHandshake(step.xonXoff ? HandshakeMode::XonXoff : HandshakeMode::DsrDts);
          continue;
        case StepKind::Command:
        case StepKind::Raw:
        case StepKind::Capture:
          break;
      }
      if (!EnsurePort(file, step)) {
        stopped = true;
        Skip(file, step);
        continue;
      }
      const bool ok = step.kind == StepKind::Capture ? Capture(file, step) : Exchange(file, step);
      // A signal during the step (its wait cut short) ends the run as stopped.
      if (process::StopSignalled() || output_.Failure()) signalled_ = true;
      if (portFailed_ || signalled_ || (!ok && !keepGoing_)) stopped = true;
    }
    return !portFailed_;
  }

  // A stop signal ended the run (between two steps, or a reading between two lines).
  bool Signalled() const { return signalled_; }
  int Passed() const { return passed_; }
  int Failed() const { return failed_; }
  bool PortFailed() const { return portFailed_; }
  const std::vector<script::JunitSuite>& Suites() const { return suites_; }

 private:
  using Clock = std::chrono::steady_clock;

  bool EnsurePort(const std::string& file, const Step& step) {
    if (openPort_ == port_) return true;
    if (openPort_) link_.ClosePort(openPort_);
    openPort_ = 0;
    if (!link_.OpenPort(port_, static_cast<std::uint16_t>(timeoutSeconds_))) {
      output_.Flush();  // the step lines before the message
      Fail(kPortUnusable, file + ":" + std::to_string(step.line) + ": port " + std::to_string(port_) + ": " +
                              link_.LastError());
      portFailed_ = true;
      return false;
    }
    openPort_ = port_;
    return true;
  }

  ExchangeResult Send(const std::string& text, const std::string& continuation) {
    SendResult sent = exchange_.Send(text, continuation);
    if (!sent.sent) {  // the dry run keeps this from happening
      ExchangeResult result;
      result.outcome = ExchangeResult::Outcome::LinkError;
      result.error = sent.refusal;
      result.reply = std::move(sent.reply);
      return result;
    }
    ExchangeResult result = script::ResultOf(link_.LastReplyStatus(), std::move(sent.reply), link_.LastError());
    if (result.outcome == ExchangeResult::Outcome::LinkError) portFailed_ = true;
    return result;
  }

  bool Exchange(const std::string& file, const Step& step) {
    const Composition* command = &rawCommand_;
    std::string_view shown;
    if (step.kind == StepKind::Raw) {
      rawCommand_.text = step.bytes;
      rawShown_.clear();
      script::EncodeRaw(step.bytes, rawShown_);
      shown = rawShown_;
    } else {
      const Compositions::Composed& composed = compositions_.Of(step, clock_);
      if (composed.outcome.exitCode != 0) {  // the clock moved a preset the dry run saw pass: nothing is sent
        script::Verdict verdict;
        verdict.why = composed.outcome.message;
        return Report(file, step, "", "(not sent)", {}, verdict);
      }
      command = &composed.outcome.command;
      shown = composed.shown;
    }
    const auto start = Clock::now();
    const ExchangeResult result = Send(command->text, command->continuation);
    const auto took = Clock::now() - start;
    const script::Verdict verdict = script::Judge(step.expectations, result);
    script::ShowReply(result, replyShown_);
    return Report(file, step, shown, replyShown_, took, verdict);
  }

  // The reading through the capture engine to the step's file (or a
  // temporary one), line by line as the printer gives it, and its length
  // checked.
  bool Capture(const std::string& file, const Step& step) {
    const auto start = Clock::now();
    std::string path = step.file;
    std::string noTemporary;
    if (path.empty()) {  // a name of our own, so that nothing else is written over
      std::error_code error;
      const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
      if (error) {
        noTemporary = "não há pasta temporária (" + error.message() + ")";
      } else {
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
    script::Verdict verdict;
    std::string shown;
    if (path.empty()) {
      verdict.why = noTemporary;
      shown = "0 lines";
    } else {
      capture::SerialReadingLink reading(exchange_);
      capture::DirectLineFile sink(path);
      capture::CaptureHooks hooks;
      hooks.stopRequested = [this] { return process::StopSignalled() || output_.Failure() != 0; };
      const capture::CaptureOutcome outcome = capture::CaptureReading(step.bytes, reading, sink, {}, hooks);
      if (outcome.ending == capture::Ending::LineGone) portFailed_ = true;
      if (outcome.ending == capture::Ending::Stopped) signalled_ = true;
      if (outcome.ending != capture::Ending::Whole) verdict.why = outcome.Report();
      shown = std::to_string(outcome.lines) + " lines" + (step.file.empty() ? "" : " to " + TerminalText(step.file));
      if (verdict.why.empty() && step.lines) {
        const long lines = static_cast<long>(outcome.lines);
        verdict.expected = std::string("lines ") + (step.atLeast ? ">= " : "") + std::to_string(*step.lines);
        if (step.atLeast ? lines < *step.lines : lines != *step.lines) verdict.why = "got " + std::to_string(lines);
      }
      if (step.file.empty()) std::remove(path.c_str());
    }
    verdict.ok = verdict.why.empty();
    return Report(file, step, script::EncodeRaw(step.bytes), shown, Clock::now() - start, verdict);
  }

  bool Report(const std::string& file, const Step& step, std::string_view sent, std::string_view reply,
              Clock::duration took, const script::Verdict& verdict) {
    script::StepLine line;
    line.number = ++number_;
    line.file = file;
    line.line = step.line;
    line.sent = sent;
    line.reply = reply;
    line.ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    line.ok = verdict.ok;
    line.expected = verdict.expected;
    line.why = verdict.why;
    script::FormatStepLine(line, lineText_);
    // A CI log follows the lines as the steps end.
    output_.Line(lineText_);
    (verdict.ok ? passed_ : failed_)++;
    if (!junit_) return verdict.ok;
    script::JunitCase c;
    c.name = CaseName(step);
    c.classname = Stem(file);
    c.seconds = std::chrono::duration<double>(took).count();
    c.state = verdict.ok ? script::JunitCase::State::Passed : script::JunitCase::State::Failed;
    c.message = (verdict.expected.empty() ? std::string("any reply but an error") : verdict.expected) + ": " +
                verdict.why;
    c.output = lineText_;
    suites_.back().cases.push_back(std::move(c));
    return verdict.ok;
  }

  void Skip(const std::string& file, const Step& step) {
    if (!junit_) return;
    script::JunitCase c;
    c.name = CaseName(step);
    c.classname = Stem(file);
    c.state = script::JunitCase::State::Skipped;
    suites_.back().cases.push_back(std::move(c));
  }

  static std::string CaseName(const Step& step) { return "line " + std::to_string(step.line) + ": " + step.source; }

  serkalvo::SerkalvoLink& link_;
  CommandExchange exchange_;
  Compositions& compositions_;
  int timeoutSeconds_;
  bool keepGoing_;
  bool junit_;
  int port_ = 1;
  int openPort_ = 0;
  SettableClock clock_;
  int number_ = 0, passed_ = 0, failed_ = 0;
  bool portFailed_ = false;
  bool signalled_ = false;
  std::vector<script::JunitSuite> suites_;
  // Kept from step to step to reuse their room.
  Composition rawCommand_;  // a raw step's bytes
  std::string rawShown_;
  std::string replyShown_;
  std::string lineText_;
  PacedOutput& output_;
};

}  // namespace

int RunRun(std::vector<std::string> args) {
  CliQtRuntime qt;
  const CliCommand& command = CliCommandNamed("run");
  link::ProgramOptions options("ecfctl run", command.groups);
  const QCommandLineOption junitOption(QStringLiteral("junit"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption keepGoingOption(QStringLiteral("keep-going"));
  options.Add(junitOption);
  options.Add(keepGoingOption);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  SettableClock runClock;
  FixClock(runClock, options.Shared().today, options.Shared().now);
  const int timeoutSeconds = options.Shared().timeoutSeconds;
  const std::vector<std::string> paths = options.Positional();
  if (paths.empty()) return BadUse("run", "nenhum roteiro dado");

  std::vector<Prepared> scripts;
  Compositions compositions;
  const std::vector<std::string> errors = Prepare(paths, runClock, compositions, scripts);
  for (const std::string& error : errors) MessageLine(error);
  if (!errors.empty()) return Fail(kScriptError, std::to_string(errors.size()) + " erro(s) nos roteiros, nada foi enviado");

  // The report's folder is tried before anything is sent, so that a bad
  // path is known at once; the report itself replaces the file only once
  // it is written whole.
  const std::string junitPath = options.Value(junitOption);
  if (options.IsSet(junitOption)) {
    if (std::string refusal = OutputRefusal(junitPath, paths); !refusal.empty()) return Fail(kScriptError, refusal);
    if (std::string error = WriteWhole(junitPath, {}, /*probeOnly=*/true); !error.empty())
      return Fail(kScriptError, error);
  }

  link::LinkSetup setup;
  if (std::string error = setup.Configure(options.Shared().link); !error.empty()) return Fail(kPortUnusable, error);
  // Ctrl-C, SIGTERM and SIGHUP end the run between two steps (a reading
  // between two of its lines), with every line of the steps run written.
  link::CatchStopSignalsAndHurryWaits();
  PacedOutput output(stdout);
  // A wait on the line that lasts writes out the lines given before it.
  serial::SetWaitPump([&output] { output.Flush(); });
  struct PumpReset {
    ~PumpReset() { serial::SetWaitPump({}); }
  } pumpReset;
  Runner runner(setup.SerialLink(), compositions, output, timeoutSeconds, options.IsSet(keepGoingOption),
                options.IsSet(junitOption));
  for (const Prepared& script : scripts) runner.Run(script, runClock);
  const std::string summary = script::SummaryLine(runner.Passed(), runner.Failed());
  output.Line(summary);
  output.Flush();
  // Standard output closed under the run (`| head`): the summary goes where
  // it can still be read.
  if (output.Failure()) {
    NoteStandardOutputFailure(output.Failure());
    MessageLine(summary);
  }

  if (options.IsSet(junitOption))
    if (std::string error = WriteWhole(junitPath, script::JunitXml(runner.Suites())); !error.empty())
      return Fail(kScriptError, error);
  if (runner.PortFailed()) return kPortUnusable;
  if (output.Failure())
    return Fail(kStopped, StandardOutputFailure() + "; os passos seguintes não foram executados");
  if (runner.Signalled())
    return Fail(kStopped, std::string("interrompido pelo sinal ") + process::StopSignalName() +
                              "; os passos seguintes não foram executados");
  return runner.Failed() ? kStepFailed : kAllPassed;
}

}  // namespace ecf
