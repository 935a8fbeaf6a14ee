#include "tools/link_cli.h"

namespace ecf {

CliLink::CliLink(const link::SharedOptions& options) : options_(options) {}

CliLink::~CliLink() { exchange_.reset(); }

std::string CliLink::Open() {
  qt_ = std::make_unique<CliQtRuntime>();
  if (std::string error = setup_.Configure(options_.link); !error.empty()) return error;
  if (!Link().OpenPort(options_.com, static_cast<std::uint16_t>(options_.timeoutSeconds))) return Link().LastError();
  exchange_ = std::make_unique<CommandExchange>(Link());
  exchange_->SetHandshake(options_.xonXoff ? HandshakeMode::XonXoff : HandshakeMode::DsrDts);
  return {};
}

}  // namespace ecf
