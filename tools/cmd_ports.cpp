#include <iostream>

#include "platform/link_setup/port_settings.h"
#include "platform/link_setup/serial_devices.h"
#include "platform/serial/port_map.h"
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
    "dispositivo do sistema. O arquivo é ~/.config/talonex/ports.ini.\n"
    "saída: 0 tudo certo, 2 argumentos inválidos ou arquivo que não pôde ser gravado\n"
    "  -h, --help            mostra esta ajuda e sai\n";

int Fail(const std::string& message) {
  std::cerr << "ecfctl ports: " << message << "\n";
  return 2;
}

bool PortNumber(const std::string& text, int& port) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '5') return false;
  port = text[0] - '0';
  return true;
}

void PrintDevices() {
  const std::vector<link::SerialDevice> devices = link::ListSerialDevices();
  std::cout << "Dispositivos seriais:\n";
  if (devices.empty()) std::cout << "  (nenhum encontrado)\n";
  for (const link::SerialDevice& d : devices) {
    std::cout << "  " << d.path;
    if (!d.stableName.empty()) std::cout << "  " << d.stableName;
    std::cout << "\n";
    if (!d.description.empty() || !d.maker.empty())
      std::cout << "      " << d.description << (d.maker.empty() ? "" : " (" + d.maker + ")") << "\n";
    std::cout << "      " << (d.accessProblem.empty() ? "pode ser aberto" : d.accessProblem) << "\n";
  }
}

void PrintMapping() {
  const std::map<int, std::string> saved = link::SavedPortDevices();
  std::cout << "Portas (" << link::PortSettingsPath() << "):\n";
  for (int port = serial::kFirstPort; port <= serial::kLastPort; ++port) {
    const auto it = saved.find(port);
    const std::string device = it != saved.end() ? it->second : serial::PortMap::SystemDevice(port);
    const std::string problem = link::DeviceAccessProblem(device);
    std::cout << "  Com" << port << "  " << device << (it != saved.end() ? "  (gravado)" : "  (do sistema)")
              << (problem.empty() ? "" : "  - " + problem) << "\n";
  }
}

}  // namespace

// ecfctl ports: the machine's serial devices and the remembered mapping.
int RunPorts(std::vector<std::string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kPortsUsage;
      return 0;
    }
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
    } else if (!PortNumber(value, port)) {
      return Fail("--unmap precisa de um número de porta de 1 a 5 (recebido '" + value + "')");
    }
    if (const std::string error = link::SavePortDevice(port, device); !error.empty()) return Fail(error);
    if (map) {
      std::cout << "Com" << port << " -> " << device << "\n";
      if (const std::string problem = link::DeviceAccessProblem(device); !problem.empty())
        std::cerr << "ecfctl ports: aviso: " << problem << "\n";
    }
  }
  PrintDevices();
  PrintMapping();
  return 0;
}

}  // namespace ecf
