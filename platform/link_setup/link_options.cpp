/*
 * Pulls the printer link options out of an argument list. TakeLinkOptions walks the arguments,
 * removes each one it knows together with its value, and fills a LinkOptions, leaving the rest for
 * the program. A value comes either as "--name=value" or as the next argument, which TakeValue
 * splits. --port values go through TakePort, which checks the number and device and records the
 * mapping with MapGivenPort. The first bad option stops the walk and its message is returned; an
 * empty string means every option was taken. OptionAsTyped recovers how a reported option was
 * written, for messages.
 */
#include "platform/link_setup/link_options.h"

#include <cctype>
#include <optional>

#include "platform/link_setup/port_settings.h"

namespace ecf::link {

const char kLinkOptionsUsage[] =
    "  --port N=DISPOSITIVO  a porta N (1 a 5) em DISPOSITIVO (padrão: Com1 a Com5 são\n"
    "                        /dev/ttyS0 a /dev/ttyS4, salvo o que foi gravado)\n"
    "  --baud N              velocidade da linha (padrão 9600)\n"
    "  --emulate             a impressora emulada em todas as portas, num pseudoterminal\n"
    "  --emulate-log ARQUIVO a impressora emulada registra cada comando que recebe\n"
    "  --emulate-fault MODO  silent, garbage, no-brace, overlong, error-at=N ou drop-at=N\n"
    "  --save-ports          grava os mapeamentos de --port (em ~/.config/talonex/ports.ini)\n";

namespace {

constexpr long kLowestBaud = 50;
constexpr long kHighestBaud = 4000000;

std::optional<long> WholeNumber(const std::string& text) {
  // Only one to nine digits pass, so std::stol never sees a sign or space and gets at most
  // 999999999, which it cannot fail on.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::stol(text);
}

// Splits "--name=value" or "--name" "value"; returns false when the argument
// is not this option.
struct Taken {
  bool matched = false;
  // False for a bare "--name" that is the last argument: the option was matched and removed but
  // came with no value.
  bool hasValue = false;
  std::string value;
};

// The matched arguments are erased from args, so index i then points at the next unread argument;
// e.g. {"--baud","9600","x"} at i=0 gives value "9600" and leaves {"x"}.
Taken TakeValue(std::vector<std::string>& args, std::size_t i, const std::string& name) {
  Taken taken;
  const std::string& arg = args[i];
  if (arg == name) {
    taken.matched = true;
    if (i + 1 < args.size()) {
      taken.hasValue = true;
      taken.value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else {
      args.erase(args.begin() + static_cast<long>(i));
    }
  } else if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    taken.matched = true;
    taken.hasValue = true;
    taken.value = arg.substr(name.size() + 1);
    args.erase(args.begin() + static_cast<long>(i));
  }
  return taken;
}

std::string TakePort(const std::string& value, LinkOptions& options) {
  const std::size_t eq = value.find('=');
  // A value without '=' gives no port and falls into the error below.
  const auto port = eq == std::string::npos ? std::nullopt : WholeNumber(value.substr(0, eq));
  // eq + 1 >= size catches an empty device, as in "2=".
  if (!port || !serial::PortMap::IsPort(static_cast<int>(*port)) || eq + 1 >= value.size())
    return "--port precisa de N=DISPOSITIVO com N de 1 a 5 (recebido '" + value + "')";
  const std::string device = value.substr(eq + 1);
  if (std::string problem = DeviceNameProblem(device); !problem.empty()) return "--port: " + problem;
  // The last of two mappings of one port would win without a word.
  if (options.givenPorts[static_cast<std::size_t>(*port - 1)])
    return "--port " + std::to_string(*port) + "=... dado mais de uma vez";
  MapGivenPort(options, static_cast<int>(*port), device);
  return {};
}

}  // namespace

// Returns the first argument that starts with dashes and whose name, up to any '=', equals name,
// cut before the '='. With name "baud", the argument "-baud=5" gives "-baud". If none matches, the
// dashes are chosen by length: "x" gives "-x", "baud" gives "--baud".
std::string OptionAsTyped(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& arg : args) {
    const std::size_t start = arg.find_first_not_of('-');
    // start == 0 skips arguments without a leading dash, and npos skips ones made only of dashes,
    // such as "--".
    if (start == 0 || start == std::string::npos) continue;
    const std::size_t eq = arg.find('=');
    if (arg.substr(start, eq == std::string::npos ? std::string::npos : eq - start) == name) return arg.substr(0, eq);
  }
  return (name.size() > 1 ? "--" : "-") + name;
}

void MapGivenPort(LinkOptions& options, int port, const std::string& device) {
  // A port IsPort refuses is ignored without a word, so the port - 1 index below stays inside
  // givenPorts.
  if (!serial::PortMap::IsPort(port)) return;
  options.ports.Map(port, device);
  options.givenPorts[static_cast<std::size_t>(port - 1)] = true;
}

std::string TakeLinkOptions(std::vector<std::string>& args, LinkOptions& options) {
  std::size_t i = 0;
  // i moves on only past arguments that no option claims. A taken option has already been erased,
  // so the same i then reads the next argument.
  while (i < args.size()) {
    if (args[i] == "--emulate") {
      options.emulate = true;
      args.erase(args.begin() + static_cast<long>(i));
      continue;
    }
    if (args[i] == "--save-ports") {
      options.savePorts = true;
      args.erase(args.begin() + static_cast<long>(i));
      continue;
    }
    if (Taken t = TakeValue(args, i, "--port"); t.matched) {
      if (!t.hasValue) return "--port precisa de N=DISPOSITIVO";
      if (std::string error = TakePort(t.value, options); !error.empty()) return error;
      continue;
    }
    if (Taken t = TakeValue(args, i, "--baud"); t.matched) {
      // A bare "--baud" at the end has no value and gets the same message with empty quotes.
      const auto baud = t.hasValue ? WholeNumber(t.value) : std::nullopt;
      if (!baud || *baud < kLowestBaud || *baud > kHighestBaud)
        return "--baud precisa de uma velocidade de 50 a 4000000 (recebido '" + t.value + "')";
      options.baud = static_cast<int>(*baud);
      continue;
    }
    if (Taken t = TakeValue(args, i, "--emulate-log"); t.matched) {
      if (!t.hasValue || t.value.empty()) return "--emulate-log precisa de um nome de arquivo";
      options.emulateLog = t.value;
      continue;
    }
    if (Taken t = TakeValue(args, i, "--emulate-fault"); t.matched) {
      if (!t.hasValue || t.value.empty()) return "--emulate-fault precisa de um modo";
      // Modes are stored unchecked here; LinkSetup::Configure parses each one with
      // emu::ParseFault.
      options.emulateFaults.push_back(t.value);
      continue;
    }
    ++i;
  }
  // These checks run after the loop, so option order does not matter: "--emulate-log f --emulate"
  // is accepted.
  if (!options.emulate && (!options.emulateLog.empty() || !options.emulateFaults.empty()))
    return "--emulate-log e --emulate-fault vão com --emulate";
  if (options.savePorts && options.emulate) return "--save-ports não vai com --emulate";
  return {};
}

}  // namespace ecf::link
