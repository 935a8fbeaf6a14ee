// The printer side of `ecfctl send` and `ecfctl capture`: their port,
// handshake and time-out options, the launch options of the programs
// (--port N=DEVICE, --baud, --emulate...), and the open port with its
// command exchange.
#pragma once
#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "platform/link_setup/link_setup.h"
#include "protocol/exchange.h"

namespace ecf {

extern const char kLinkCliUsage[];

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
  CliLink();
  ~CliLink();

  // Takes --port DEVICE, --com N, --handshake dsr|xon, --timeout S and the
  // launch options out of args; "" or an error message.
  std::string TakeOptions(std::vector<std::string>& args);
  // Starts the emulated printer if asked and opens the port; "" or an error.
  std::string Open();

  CommandExchange& Exchange() { return *exchange_; }
  serkalvo::SerkalvoLink& Link() { return setup_.SerialLink(); }
  int TimeoutSeconds() const { return timeoutSeconds_; }
  int Com() const { return com_; }

 private:
  std::unique_ptr<CliQtRuntime> qt_;
  link::LinkOptions options_;
  link::LinkSetup setup_;
  std::unique_ptr<CommandExchange> exchange_;
  int com_ = 1;
  std::string device_;
  HandshakeMode handshake_ = HandshakeMode::DsrDts;
  int timeoutSeconds_ = 5;
};

}  // namespace ecf
