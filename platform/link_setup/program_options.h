// One command-line convention for every program (provex, tavo, each ecfctl
// command): Qt's QCommandLineParser with the options shared by the programs
// as one group that each adds to its own parser and reads after the parse,
// "--option VALUE" and "--option=VALUE" alike, "-h"/"--help" and
// "-V"/"--version", and one way to explain a refusal: one line, naming the
// option as it was typed, in Portuguese, and the same words for the same
// option in every program.
//
// The shared options, by group:
//   printer   --port N=DEVICE | --port DEVICE, --baud N, --emulate,
//             --emulate-log FILE, --emulate-fault MODE, --save-ports
//   one port  --com N, --handshake dsr|xon (a command that uses one port)
//   timeout   --timeout S (--time-out, the older name)
//   journal   --journal FILE
//   clock     --today DD/MM/YYYY, --now HH:MM:SS
//
// `--port N=DEVICE` maps port N; `--port DEVICE` is the device of the port
// the program uses: Com1, or the one --com names.
#pragma once
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/clock.h"
#include "platform/link_setup/link_options.h"

namespace ecf::link {

enum SharedGroup : unsigned {
  kPrinterGroup = 1u << 0,
  kOnePortGroup = 1u << 1,
  kTimeoutGroup = 1u << 2,
  kJournalGroup = 1u << 3,
  kClockGroup = 1u << 4,
};

// What the shared options said.
struct SharedOptions {
  LinkOptions link;
  int com = 1;                    // the port a one-port command uses
  bool xonXoff = false;           // --handshake xon
  int timeoutSeconds = 5;         // 0 to 99; 0 waits 1 s
  std::string journal;            // "" for none
  std::optional<DateTime> today;  // the clock's date and time, when fixed
  std::optional<DateTime> now;
};

class ProgramOptions {
 public:
  // `program` as messages name it ("provex", "ecfctl send"); `groups` the
  // shared groups it takes.
  ProgramOptions(std::string program, unsigned groups);
  ~ProgramOptions();

  // The program's own options, added before Parse.
  void Add(const QCommandLineOption& option);

  // Parses the arguments after the program's name. "" on success, else one
  // line for the user: the option as typed and what is wrong with it.
  std::string Parse(const std::vector<std::string>& args);

  bool Help() const;
  bool Version() const;
  const SharedOptions& Shared() const { return shared_; }
  bool IsSet(const QCommandLineOption& option) const;
  // The value (UTF-8 from the terminal's bytes), the last one when repeated.
  std::string Value(const QCommandLineOption& option) const;
  std::vector<std::string> Values(const QCommandLineOption& option) const;
  std::vector<std::string> Positional() const;

  // "PROGRAM: WHAT; veja 'PROGRAM --help'".
  std::string Refusal(const std::string& what) const;

  // The help lines of the shared groups, as every program prints them.
  static std::string Usage(unsigned groups);

 private:
  std::string ReadShared(const std::vector<std::string>& args);

  std::string program_;
  unsigned groups_;
  QCommandLineParser parser_;
  std::vector<std::unique_ptr<QCommandLineOption>> shared_options_;
  SharedOptions shared_;
};

}  // namespace ecf::link
