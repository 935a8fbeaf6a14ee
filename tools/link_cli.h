// What `ecfctl send` and `ecfctl capture` share: the printer they reach (the
// shared options of a one-port command: port, handshake, time-out, the
// launch options, the journal), opened once, with its command exchange; the
// port is closed when this goes.
#pragma once
#include <QCoreApplication>
#include <memory>
#include <string>

#include "platform/link_setup/link_setup.h"
#include "platform/link_setup/program_options.h"
#include "protocol/exchange.h"

namespace ecf {

// The shared groups of a command that uses one port.
constexpr unsigned kOnePortCommandGroups =
    link::kPrinterGroup | link::kOnePortGroup | link::kTimeoutGroup | link::kJournalGroup | link::kClockGroup;

// The serial code works without an application object, but Qt's socket
// notifiers then complain on every open: a command line tool makes one
// (unless there is one already) while it holds this.
struct CliQtRuntime {
  CliQtRuntime() {
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  }
  int argc = 1;
  char name[7] = "ecfctl";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
};

class CliLink {
 public:
  explicit CliLink(const link::SharedOptions& options);
  ~CliLink();

  // Starts the emulated printer if asked and opens the port; "" or an error.
  std::string Open();

  CommandExchange& Exchange() { return *exchange_; }
  serkalvo::SerkalvoLink& Link() { return setup_.SerialLink(); }
  int TimeoutSeconds() const { return options_.timeoutSeconds; }
  int Com() const { return options_.com; }
  // The journal the exchanges go to ("" for none).
  const std::string& JournalPath() const { return options_.journal; }

 private:
  link::SharedOptions options_;
  std::unique_ptr<CliQtRuntime> qt_;
  link::LinkSetup setup_;
  std::unique_ptr<CommandExchange> exchange_;
};

}  // namespace ecf
