#include "platform/link_setup/link_options.h"

namespace ecf::link {

std::string OptionAsTyped(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& arg : args) {
    const std::size_t start = arg.find_first_not_of('-');
    if (start == 0 || start == std::string::npos) continue;
    const std::size_t eq = arg.find('=');
    if (arg.substr(start, eq == std::string::npos ? std::string::npos : eq - start) == name) return arg.substr(0, eq);
  }
  return (name.size() > 1 ? "--" : "-") + name;
}

void MapGivenPort(LinkOptions& options, int port, const std::string& device) {
  if (!serial::PortMap::IsPort(port)) return;
  options.ports.Map(port, device);
  options.givenPorts[static_cast<std::size_t>(port - 1)] = true;
}

}  // namespace ecf::link
