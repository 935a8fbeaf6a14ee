#include <map>

#include "platform/link_setup/port_settings.h"
#include "platform/link_setup/serial_devices.h"
#include "platform/serial/port_map.h"
#include "protocol/line_text.h"
#include "tools/cli_usage.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

const char kPortsUsage[] =
    "uso: ecfctl ports [--map N=DISPOSITIVO]... [--unmap N]...\n"
    "lista os dispositivos seriais da máquina (dispositivo, nome estável em\n"
    "/dev/serial/by-id, descrição e fabricante, e se este usuário pode abri-lo)\n"
    "e o que está atrás de Com1 a Com5. --map grava o dispositivo da porta N\n"
    "para as próximas execuções de provex, tavo e ecfctl; --unmap a devolve ao\n"
    "dispositivo do sistema. O arquivo é ~/.config/talonex/ports.ini; tudo o que\n"
    "a linha de comando pede é conferido antes, e o arquivo é gravado de uma vez\n"
    "ou não é gravado. Um caminho relativo é gravado absoluto.\n"
    "saída: 0 tudo certo, 2 argumentos inválidos, ou arquivo de portas que não pôde\n"
    "       ser lido ou gravado\n"
    "  -h, --help            mostra esta ajuda e sai\n";

int Fail(const std::string& message) { return ecf::Fail("ports", 2, message); }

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
      out += "      " + TerminalText(d.description) + (d.maker.empty() ? "" : " (" + TerminalText(d.maker) + ")") + "\n";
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
    const std::string access = link::DeviceAccessProblem(device);
    out += "  Com" + std::to_string(port) + "  " + TerminalText(device) +
           (it != saved.end() ? "  (gravado)" : problem.empty() ? "  (do sistema)" : "  (?)") +
           (access.empty() ? "" : "  - " + TerminalText(access)) + "\n";
  }
  return out;
}

}  // namespace

// ecfctl ports: the machine's serial devices and the remembered mapping.
int RunPorts(std::vector<std::string> args) {
  // Every change is checked before the file is touched: a bad value never
  // leaves the file half rewritten.
  std::map<int, std::string> changes;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") return ShowHelp(kPortsUsage);
    const bool map = arg == "--map", unmap = arg == "--unmap";
    if (!map && !unmap) return BadUse("ports", UnknownOptionText(arg));
    if (i + 1 >= args.size()) return BadUse("ports", arg + " precisa de um valor");
    const std::string value = args[++i];
    int port = 0;
    std::string device;
    if (map) {
      const std::size_t eq = value.find('=');
      if (eq == std::string::npos || !PortNumber(value.substr(0, eq), port) || eq + 1 >= value.size())
        return Fail("--map precisa de N=DISPOSITIVO com N de 1 a 5 (recebido '" + value + "')");
      device = value.substr(eq + 1);
      if (std::string problem = link::DeviceNameProblem(device); !problem.empty()) return Fail("--map: " + problem);
      device = link::SavedForm(device);
    } else if (!PortNumber(value, port)) {
      return Fail("--unmap precisa de um número de porta de 1 a 5 (recebido '" + value + "')");
    }
    if (changes.count(port)) return Fail("a porta " + std::to_string(port) + " foi dada mais de uma vez");
    changes[port] = device;
  }
  if (!changes.empty()) {
    if (const std::string error = link::SavePortDevices(changes); !error.empty()) return Fail(error);
    std::string told;
    for (const auto& [port, device] : changes) {
      if (device.empty()) continue;
      told += "Com" + std::to_string(port) + " -> " + TerminalText(device) + "\n";
      if (const std::string problem = link::DeviceAccessProblem(device); !problem.empty())
        ErrorLine("ports", "aviso: " + problem);
    }
    WriteOut(told);
  }
  std::string problem;
  WriteOut(DeviceList() + Mapping(problem));
  if (!problem.empty()) return Fail(problem);
  return 0;
}

}  // namespace ecf
