#include "netport/port_url.h"

#include "protocol/digits.h"
#include "protocol/line_text.h"

namespace ecf::netport {
namespace {

constexpr std::string_view kSeparator = "://";
constexpr std::size_t kMaxIpv6Chars = 45;

// ASCII-only and independent of locale: bytes outside A to Z, UTF-8 included, are left as they
// are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

bool Ipv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// A host name: labels of name characters between dots, none empty.
bool GoodName(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostChars) return false;
  // Counts the characters of the current label; a dot resets it, and a label over 63 characters
  // fails.
  std::size_t label = 0;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const char c = host[i];
    if (!NameChar(c)) return false;
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
    } else if (++label > 63) {
      return false;
    }
  }
  // "a." ends with label 0 and size 2, so it passes; "." alone has size 1 and fails; "a..b"
  // already failed at the second dot.
  return label > 0 || host.size() > 1;  // a single trailing dot is a fully qualified name
}

// Stores the reason only when `problem` is non-null, and returns nullopt so callers can write
// return No(...).
std::optional<PortUrl> No(std::string* problem, std::string why) {
  if (problem) *problem = std::move(why);
  return std::nullopt;
}

const char kForm[] = "rfc2217://MÁQUINA:PORTA ou tcp://MÁQUINA:PORTA";

}  // namespace

std::string PortUrl::HostPort() const {
  // The parser lets a colon into the host only through brackets, so such a host is bracketed
  // again: "::1" and 502 give "[::1]:502".
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string PortUrl::Text() const {
  return std::string(scheme == PortScheme::Rfc2217 ? "rfc2217" : "tcp") + "://" + HostPort();
}

// Only checks for "://", so text that passes may still fail ParsePortUrl.
bool IsPortUrl(std::string_view text) { return text.find(kSeparator) != std::string_view::npos; }

std::optional<PortUrl> ParsePortUrl(std::string_view text, std::string* problem) {
  if (text.size() > kMaxUrlChars) return No(problem, "a URL passa de " + std::to_string(kMaxUrlChars) + " caracteres");
  const std::size_t separator = text.find(kSeparator);
  if (separator == std::string_view::npos) return No(problem, std::string("não é uma URL: use ") + kForm);
  PortUrl url;
  const std::string scheme = Lowered(text.substr(0, separator));
  if (scheme == "rfc2217")
    url.scheme = PortScheme::Rfc2217;
  else if (scheme == "tcp")
    url.scheme = PortScheme::Tcp;
  else
    return No(problem, "esquema '" + TerminalText(scheme) + "' desconhecido: use " + kForm);

  std::string_view rest = text.substr(separator + kSeparator.size());
  std::string_view host, port;
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return No(problem, "falta o ']' do endereço IPv6");
    host = rest.substr(1, close - 1);
    // The longest IPv6 address written out ("ffff:...:255.255.255.255") has 45 characters.
    if (host.empty() || host.size() > kMaxIpv6Chars || host.find(':') == std::string_view::npos)
      return No(problem, "o que está entre colchetes não é um endereço IPv6");
    for (char c : host)
      if (!Ipv6Char(c)) return No(problem, "o que está entre colchetes não é um endereço IPv6");
    rest = rest.substr(close + 1);
    // The ':' must follow the ']' directly.
    if (rest.empty() || rest.front() != ':') return No(problem, std::string("falta a porta: use ") + kForm);
    port = rest.substr(1);
  } else {
    // The last colon splits host from port; a host still holding a colon is then rejected with the
    // hint to use brackets.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) return No(problem, std::string("falta a porta: use ") + kForm);
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (host.empty()) return No(problem, std::string("falta a máquina: use ") + kForm);
    if (host.find(':') != std::string_view::npos)
      return No(problem, "um endereço IPv6 vai entre colchetes: rfc2217://[::1]:PORTA");
    if (!GoodName(host))
      return No(problem, "nome de máquina inválido '" + TerminalText(host) +
                             "' (letras, dígitos, '-', '_' e '.', ou um endereço IPv6 entre colchetes)");
  }
  if (port.empty()) return No(problem, std::string("falta a porta: use ") + kForm);
  // Digits alone, and nothing behind them: no path, no query.
  std::size_t digits = 0;
  while (digits < port.size() && port[digits] >= '0' && port[digits] <= '9') ++digits;
  // Needs at least one leading digit: "80/x" gets the "nothing after the port" message, while
  // "x80" falls through to the invalid-port message.
  if (digits < port.size() && digits > 0)
    return No(problem, "nada pode vir depois da porta (recebido '" + TerminalText(port.substr(digits)) + "')");
  // The range check keeps the port from 1 to 65535, so "0" and "70000" are refused.
  if (!IsDigits(port, 1, 5) || std::stol(std::string(port)) < 1 || std::stol(std::string(port)) > 65535)
    return No(problem, "porta inválida '" + TerminalText(port) + "': de 1 a 65535");
  // The host is lowered only once everything is valid, including the hex digits of an IPv6
  // address.
  url.host = Lowered(host);
  url.port = static_cast<std::uint16_t>(std::stol(std::string(port)));
  return url;
}

}  // namespace ecf::netport
