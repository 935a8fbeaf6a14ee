#include <map>

#include "platform/link_setup/port_settings.h"
#include "netport/port_url.h"
#include "platform/link_setup/serial_devices.h"
#include "platform/serial/network_line.h"
#include "platform/serial/port_map.h"
#include "protocol/line_text.h"
#include "tools/cli_usage.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

int Fail(const std::string& message) { return ecf::Fail("ports", 2, message); }

// How long a network port is given to accept a connection when listed.
constexpr int kReachMs = 2000;

// What stands in the way of using `device` now: for a local device whether
// this user may open it, for a port on another machine whether it accepts a
// TCP connection; "" when nothing does.
std::string UseProblem(const std::string& device) {
  if (!netport::IsPortUrl(device)) return link::DeviceAccessProblem(device);
  // Each network port is tried once a run, however often it is named.
  static std::map<std::string, std::string> tried;
  const auto [it, fresh] = tried.try_emplace(device);
  if (fresh) {
    const std::string why = serial::NetworkLine::Reach(device, kReachMs);
    it->second = why.empty() ? std::string() : "não responde agora: " + why;
  }
  return it->second;
}

// The note behind a port in the list.
std::string UseNote(const std::string& device) {
  const std::string problem = UseProblem(device);
  if (!problem.empty()) return "  - " + TerminalText(problem);
  return netport::IsPortUrl(device) ? "  - porta de rede: aceita uma conexão TCP agora" : "";
}

bool PortNumber(const std::string& text, int& port) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '5') return false;
  port = text[0] - '0';
  return true;
}

std::string DeviceList() {
  const std::vector<link::SerialDevice> devices = link::ListSerialDevices();
  std::string out = "Dispositivos seriais:\n";
  if (devices.empty()) out += "  (nenhum encontrado)\n";
  for (const link::SerialDevice& d : devices) {
    out += "  " + TerminalText(d.path);
    if (!d.stableName.empty()) out += "  " + TerminalText(d.stableName);
    out += "\n";
    if (!d.description.empty() || !d.maker.empty())
      out +=
          "      " + TerminalText(d.description) + (d.maker.empty() ? "" : " (" + TerminalText(d.maker) + ")") + "\n";
    out += "      " + TerminalText(d.accessProblem.empty() ? "pode ser aberto" : d.accessProblem) + "\n";
  }
  return out;
}

// The ports and what stands behind each; "" in `problem` or why the saved
// mapping cannot be read.
std::string Mapping(std::string& problem) {
  std::map<int, std::string> saved;
  problem = link::ReadSavedPorts(saved);
  std::string out = "Portas (" + TerminalText(link::PortSettingsPath()) + "):\n";
  for (int port = serial::kFirstPort; port <= serial::kLastPort; ++port) {
    const auto it = saved.find(port);
    const std::string device = it != saved.end() ? it->second : serial::PortMap::SystemDevice(port);
    out += "  Com" + std::to_string(port) + "  " + TerminalText(device) +
           (it != saved.end() ? "  (gravado)"
            : problem.empty() ? "  (do sistema)"
                              : "  (?)") +
           UseNote(device) + "\n";
  }
  return out;
}

}  // namespace

// ecfctl ports: the machine's serial devices and the remembered mapping.
int RunPorts(std::vector<std::string> args) {
  const CliCommand& command = CliCommandNamed("ports");
  link::ProgramOptions options("ecfctl ports", command.groups);
  const QCommandLineOption mapOption(QStringLiteral("map"), QString(), QStringLiteral("N=DEVICE"));
  const QCommandLineOption unmapOption(QStringLiteral("unmap"), QString(), QStringLiteral("N"));
  options.Add(mapOption);
  options.Add(unmapOption);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  if (!options.Positional().empty())
    return BadUse("ports", "argumento inesperado '" + options.Positional().front() + "'");
  const CliQtRuntime qt;  // the network ports' sockets
  // Every change is checked before the file is touched: a bad value never
  // leaves the file half rewritten.
  std::map<int, std::string> changes;
  for (const std::string& value : options.Values(mapOption)) {
    int port = 0;
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos || !PortNumber(value.substr(0, eq), port) || eq + 1 >= value.size())
      return Fail("--map precisa de N=DISPOSITIVO com N de 1 a 5 (recebido '" + value + "')");
    const std::string device = value.substr(eq + 1);
    if (std::string problem = link::DeviceNameProblem(device); !problem.empty()) return Fail("--map: " + problem);
    if (!changes.emplace(port, link::SavedForm(device)).second)
      return Fail("a porta " + std::to_string(port) + " foi dada mais de uma vez");
  }
  for (const std::string& value : options.Values(unmapOption)) {
    int port = 0;
    if (!PortNumber(value, port))
      return Fail("--unmap precisa de um número de porta de 1 a 5 (recebido '" + value + "')");
    if (!changes.emplace(port, std::string()).second)
      return Fail("a porta " + std::to_string(port) + " foi dada mais de uma vez");
  }
  if (!changes.empty()) {
    if (const std::string error = link::SavePortDevices(changes); !error.empty()) return Fail(error);
    std::string told;
    for (const auto& [port, device] : changes) {
      if (device.empty()) continue;
      told += "Com" + std::to_string(port) + " -> " + TerminalText(device) + "\n";
      if (const std::string problem = UseProblem(device); !problem.empty())
        ErrorLine("ports", "aviso: " + (netport::IsPortUrl(device) ? device + ": " : "") + problem);
    }
    WriteOut(told);
  }
  std::string problem;
  WriteOut(DeviceList() + Mapping(problem));
  if (!problem.empty()) return Fail(problem);
  return 0;
}

}  // namespace ecf
