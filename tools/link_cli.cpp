/*
 * Takes a one-port command's link options out of its arguments, then opens the printer port and
 * builds a command exchange on it. TakeOptions removes --port DEVICE, --com, --handshake and
 * --timeout in either form and leaves "--port N=DEVICE" mappings for link::TakeLinkOptions. After
 * that it settles on the single port that the device, the mapping and --com name between them.
 * Open uses what TakeOptions stored, so TakeOptions has to run first.
 */
#include "tools/link_cli.h"

#include <QCoreApplication>
#include <cctype>

#include "platform/link_setup/port_settings.h"

namespace ecf {

const char kLinkCliUsage[] =
    "  --port DISPOSITIVO    o dispositivo da impressora (para a porta escolhida com --com)\n"
    "  --com N               a porta N, de 1 a 5 (padrão 1: /dev/ttyS0, salvo mapeamento)\n"
    "  --handshake dsr|xon   DSR/DTS (padrão) ou Xon/Xoff\n"
    "  --timeout S           segundos de espera por uma resposta, 0 a 99 (padrão 5; 0 espera 1 s)\n";

namespace {

// Only from 1 to maxDigits ASCII digits pass: "7" with 1 is true, while "12" with 1 and "" are
// false. The cast keeps isdigit defined for negative chars.
bool IsWholeNumber(const std::string& text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "--name VALUE" or "--name=VALUE" at args[i]; removes it and returns true.
bool Take(std::vector<std::string>& args, std::size_t i, const std::string& name, std::string& value,
          std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    // A trailing name with no value is still removed and reported as taken, so the caller sees the
    // error instead of skipping it.
    if (i + 1 >= args.size()) {
      error = name + " precisa de um valor";
      args.erase(args.begin() + static_cast<long>(i));
      return true;
    }
    value = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  // The prefix includes the '=', so "--portx" is not taken for "--port".
  if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    value = arg.substr(name.size() + 1);
    args.erase(args.begin() + static_cast<long>(i));
    return true;
  }
  return false;
}

// "N=DEVICE" belongs to the launch options (which check N), anything else
// names the device.
bool IsPortMapping(const std::string& value) {
  const std::size_t eq = value.find('=');
  // Requires eq > 0 and nothing but digits before the '=': "2=/dev/ttyUSB0" is a mapping, while
  // "=x" and "/dev/a=b" are devices.
  return eq != std::string::npos && eq > 0 && IsWholeNumber(value.substr(0, eq), eq);
}

}  // namespace

CliLink::CliLink() = default;
// The exchange was built on Link(), which setup_ owns, so it is released first.
CliLink::~CliLink() {
  exchange_.reset();
}

std::string CliLink::TakeOptions(std::vector<std::string>& args) {
  std::string error;
  bool comGiven = false;
  std::size_t i = 0;
  while (i < args.size()) {
    std::string value;
    // The 7 is the length of "--port=". Mappings are stepped over rather than removed, so
    // TakeLinkOptions still finds them.
    if ((args[i] == "--port" && i + 1 < args.size() && IsPortMapping(args[i + 1])) ||
        (args[i].rfind("--port=", 0) == 0 && IsPortMapping(args[i].substr(7)))) {
      i += args[i] == "--port" ? 2 : 1;  // left for the launch options
      continue;
    }
    if (Take(args, i, "--port", value, error)) {
      // This covers both a missing value and an empty one from "--port=".
      if (!error.empty() || value.empty()) return "--port precisa de um dispositivo";
      if (!device_.empty()) return "--port dado mais de uma vez: este comando usa uma porta só";
      if (std::string problem = link::DeviceNameProblem(value); !problem.empty()) return "--port: " + problem;
      device_ = value;
      continue;
    }
    if (Take(args, i, "--com", value, error)) {
      // A single digit only, and IsPort decides whether that port exists.
      if (!error.empty() || !IsWholeNumber(value, 1) || !serial::PortMap::IsPort(value[0] - '0'))
        return "--com precisa de um número de porta de 1 a 5 (recebido '" + value + "')";
      com_ = value[0] - '0';
      comGiven = true;
      continue;
    }
    if (Take(args, i, "--handshake", value, error)) {
      if (value == "dsr")
        handshake_ = HandshakeMode::DsrDts;
      else if (value == "xon")
        handshake_ = HandshakeMode::XonXoff;
      else
        return "--handshake precisa de dsr ou xon (recebido '" + value + "')";
      continue;
    }
    if (Take(args, i, "--timeout", value, error)) {
      // At most two digits keeps the value in 0 to 99, and stoi cannot throw on such a value.
      if (!error.empty() || !IsWholeNumber(value, 2))
        return "--timeout precisa de segundos inteiros de 0 a 99 (recebido '" + value + "')";
      timeoutSeconds_ = std::stoi(value);
      continue;
    }
    // Arguments that are not ours stay in place for the command's own parsing.
    ++i;
  }
  error = link::TakeLinkOptions(args, options_);
  if (!error.empty()) return error;
  // The port the user named is the port used: a mapping given for Com2
  // sends on Com2, never on the Com1 a missing --com would leave.
  int mapped = 0;
  // givenPorts is indexed from port 1. "--port 2=/dev/ttyUSB0" sets mapped to 2, and a second
  // mapped port is refused.
  for (int port = serial::kFirstPort; port <= serial::kLastPort; ++port)
    if (options_.givenPorts[static_cast<std::size_t>(port - 1)]) {
      if (mapped) return "--port dado mais de uma vez: este comando usa uma porta só";
      mapped = port;
    }
  if (mapped && !device_.empty()) return "--port dado mais de uma vez: este comando usa uma porta só";
  if (mapped) {
    // For example, --com 3 with a mapping for port 2 is refused instead of picking one of them.
    if (comGiven && com_ != mapped)
      return "--port " + std::to_string(mapped) + "=... e --com " + std::to_string(com_) +
             " dão portas diferentes; dê uma só";
    com_ = mapped;
  }
  // A bare device becomes the mapping of com_, which is port 1 when --com was not given.
  if (!device_.empty()) link::MapGivenPort(options_, com_, device_);
  return {};
}

std::string CliLink::Open() {
  // The Qt runtime must exist before the port opens, and it lives as long as this object.
  qt_ = std::make_unique<CliQtRuntime>();
  if (std::string error = setup_.Configure(options_); !error.empty()) return error;
  if (!Link().OpenPort(com_, static_cast<std::uint16_t>(timeoutSeconds_))) return Link().LastError();
  // The exchange is created only once the port has opened, so Exchange() is usable only after Open
  // returned "".
  exchange_ = std::make_unique<CommandExchange>(Link());
  exchange_->SetHandshake(handshake_);
  return {};
}

}  // namespace ecf
