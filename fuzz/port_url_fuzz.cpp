// Fuzz target: any text as a port URL. What is taken has a host of name
// characters (or an IPv6 address) and a port from 1 to 65535, and its
// written form is taken again as the same URL; a refusal's reason holds no
// control byte, so that it can go to a terminal or a journal as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "netport/port_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const auto url = ecf::netport::ParsePortUrl(text, &problem);
  if (!url) {
    if (problem.empty()) std::abort();
    for (char c : problem)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    return 0;
  }
  if (!ecf::netport::IsPortUrl(text) || url->port == 0 || url->host.empty() ||
      url->host.size() > ecf::netport::kMaxHostChars)
    std::abort();
  for (char c : url->host) {
    const bool name = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
    if (!name) std::abort();  // lower case, nothing a resolver or a shell would read otherwise
  }
  const auto again = ecf::netport::ParsePortUrl(url->Text());
  if (!again || again->Text() != url->Text() || again->host != url->host || again->port != url->port ||
      again->scheme != url->scheme)
    std::abort();
  return 0;
}
