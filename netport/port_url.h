// A printer on another machine, named where a device is named: a port URL.
//
//   rfc2217://HOST:PORT   a telnet server with the COM-PORT option (RFC 2217):
//                         line speed, format, DTR/DSR and flow control set
//                         through it (ser2net's telnet(rfc2217) accepter)
//   tcp://HOST:PORT       a plain byte stream (ser2net's tcp accepter, a
//                         device server's raw mode): no line settings
//
// HOST is a name (letters, digits, '-', '_' and '.'), an IPv4 address or an
// IPv6 address in brackets ([::1]); PORT 1 to 65535. Nothing may follow
// the port: no user, no path, no query. A text without "://" is no URL and
// stays a device path.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ecf::netport {

enum class PortScheme { Rfc2217, Tcp };

// Longest URL taken, and longest host name (as DNS allows).
constexpr std::size_t kMaxUrlChars = 300;
constexpr std::size_t kMaxHostChars = 253;

struct PortUrl {
  PortScheme scheme = PortScheme::Tcp;
  std::string host;  // as given, lower case; an IPv6 address without its brackets
  std::uint16_t port = 0;

  // The URL in its one written form: the scheme and host in lower case, an
  // IPv6 address in brackets. Two URLs with the same text are one port.
  std::string Text() const;
  // "HOST:PORT" ("[::1]:PORT"), for messages.
  std::string HostPort() const;
};

// True when the text is meant as a port URL (it holds "://"): a device path
// never does.
bool IsPortUrl(std::string_view text);

// The URL, or nothing with why it is no good in `problem` (Portuguese, one
// line, naming no byte that is not printable).
std::optional<PortUrl> ParsePortUrl(std::string_view text, std::string* problem = nullptr);

}  // namespace ecf::netport
