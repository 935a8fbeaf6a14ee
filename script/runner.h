// The run of test scripts, without the command line around it: every
// script read and every command composed on a dry run before anything goes
// out, then the scripts run step by step on the printer through a link
// library, each step judged and reported as one line (and a JUnit case).
// The program gives it the link, where its lines go and what stops it.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/clock.h"
#include "protocol/exchange.h"
#include "script/judge.h"
#include "script/junit.h"
#include "script/script.h"
#include "script/step_cache.h"

namespace ecf::script {

// A script read whole and checked on a dry run; it is read again, a step at
// a time, as it runs, so that a long script is never held as steps (what
// the steps cache keeps aside).
struct PreparedScript {
  std::string file;
  std::string text;
  std::string shownFile;  // the file's name as a step line shows it, escaped
};

// Reads every script, parses it and composes every command on a dry run;
// the errors of all files, each with file and line (none: all may run).
std::vector<std::string> PrepareScripts(const std::vector<std::string>& paths, const SettableClock& runClock,
                                        StepCache& steps, std::vector<PreparedScript>& scripts);

struct RunSettings {
  int timeoutSeconds = 5;
  bool keepGoing = false;  // go on after a failed step
  bool junit = false;      // keep the JUnit cases
};

struct RunHooks {
  std::function<void(std::string_view)> line;           // one step's line
  std::function<bool()> stop;                           // stop between two steps (a signal, a closed output)
  std::function<void(const std::string&)> portTrouble;  // a port that could not be used, with file and line
};

class ScriptRunner {
 public:
  ScriptRunner(SerialLinkBinding& link, StepCache& steps, RunSettings settings, RunHooks hooks);

  // Runs one script from the default settings (port 1, DSR/DTS, the run's
  // clock); false when the port could not be used.
  bool Run(const PreparedScript& prepared, const SettableClock& runClock);

  // Something asked to stop the run (between two steps, or a reading
  // between two lines).
  bool Stopped() const { return stopped_; }
  int Passed() const { return passed_; }
  int Failed() const { return failed_; }
  bool PortFailed() const { return portFailed_; }
  const std::vector<JunitSuite>& Suites() const { return suites_; }

 private:
  using Clock = std::chrono::steady_clock;

  // How a step came out, as its line and JUnit case tell it.
  struct Judged {
    bool ok = false;
    std::string_view expected;       // as the verdict names it
    std::string_view expectedShown;  // the same, escaped
    std::string_view why;
  };

  bool EnsurePort(const std::string& file, const Step& step);
  // The result is the runner's own, valid until the next step.
  const ExchangeResult& Send(const std::string& text, const std::string& continuation);
  bool Exchange(const std::string& file, StepCache::Kept& kept);
  bool Capture(const std::string& file, const Step& step);
  bool Report(const std::string& file, const Step& step, std::string_view sent, std::string_view reply,
              Clock::duration took, const Judged& judged);
  void Skip(const std::string& file, const Step& step);
  bool Stopping() const { return hooks_.stop && hooks_.stop(); }

  SerialLinkBinding& link_;
  CommandExchange exchange_;
  StepCache& steps_;
  RunSettings settings_;
  RunHooks hooks_;
  int port_ = 1;
  int openPort_ = 0;
  SettableClock clock_;
  int number_ = 0, passed_ = 0, failed_ = 0;
  bool portFailed_ = false;
  bool stopped_ = false;
  std::vector<JunitSuite> suites_;
  // Kept from step to step to reuse their room.
  ExchangeResult result_;
  std::string why_;
  std::string replyShown_;
  std::string lineText_;
};

}  // namespace ecf::script
