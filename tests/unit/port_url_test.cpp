// Port URLs: what is taken, in its one written form, and why the rest is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "netport/port_url.h"

namespace ecf::netport {
namespace {

// Each case pairs a text with the scheme, host and port it must parse to and the one form Text()
// writes back. The written form lowercases the scheme and the host, drops leading zeros from the
// port ("00080" gives 80), and puts an IPv6 host back in brackets while the host field holds it
// without them. A trailing dot on a host name stays.
TEST(PortUrl, TakesEachFormInItsOneWrittenForm) {
  const struct {
    const char* text;
    PortScheme scheme;
    const char* host;
    int port;
    const char* written;
  } cases[] = {
      {"rfc2217://127.0.0.1:4000", PortScheme::Rfc2217, "127.0.0.1", 4000, "rfc2217://127.0.0.1:4000"},
      {"tcp://caixa-3.loja.example:2001", PortScheme::Tcp, "caixa-3.loja.example", 2001,
       "tcp://caixa-3.loja.example:2001"},
      {"RFC2217://PDV_1:1", PortScheme::Rfc2217, "pdv_1", 1, "rfc2217://pdv_1:1"},
      {"tcp://[::1]:65535", PortScheme::Tcp, "::1", 65535, "tcp://[::1]:65535"},
      {"tcp://[FE80::1]:7", PortScheme::Tcp, "fe80::1", 7, "tcp://[fe80::1]:7"},
      {"tcp://[ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255]:1", PortScheme::Tcp,
       "ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255", 1, "tcp://[ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255]:1"},
      {"tcp://loja.example.:9", PortScheme::Tcp, "loja.example.", 9, "tcp://loja.example.:9"},
      {"rfc2217://localhost:00080", PortScheme::Rfc2217, "localhost", 80, "rfc2217://localhost:80"},
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto url = ParsePortUrl(c.text, &problem);
    // ASSERT, not EXPECT, because the lines below dereference url. A refused text therefore ends
    // the whole test at that case and prints the parser's own reason.
    ASSERT_TRUE(url) << c.text << ": " << problem;
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->Text(), c.written) << c.text;
    // IsPortUrl must agree on every text ParsePortUrl accepts.
    EXPECT_TRUE(IsPortUrl(c.text));
  }
}

TEST(PortUrl, RefusesWhatIsNoHostAndPortWithItsReason) {
  const struct {
    const char* text;
    const char* reason;  // a piece of the message
  } cases[] = {
      {"telnet://127.0.0.1:23", "esquema 'telnet' desconhecido"},
      {"rfc2217://127.0.0.1", "falta a porta"},
      {"rfc2217://127.0.0.1:", "falta a porta"},
      {"rfc2217://:4000", "falta a máquina"},
      {"tcp://host:0", "porta inválida '0'"},
      {"tcp://host:65536", "porta inválida '65536'"},
      {"tcp://host:123456", "porta inválida"},
      {"tcp://host:4000/dev/ttyS0", "nada pode vir depois da porta (recebido '/dev/ttyS0')"},
      {"tcp://host:40x", "nada pode vir depois da porta"},
      {"tcp://host:-1", "porta inválida"},
      {"tcp://user@host:4000", "nome de máquina inválido 'user@host'"},
      {"tcp://a b:4000", "nome de máquina inválido"},
      {"tcp://a..b:4000", "nome de máquina inválido"},
      {"tcp://host\x1b]0;x:4000", "nome de máquina inválido 'host\\e]0;x'"},
      {"tcp://::1:4000", "entre colchetes"},
      {"tcp://[::1:4000", "falta o ']'"},
      {"tcp://[host]:4000", "não é um endereço IPv6"},
      {"tcp://[::ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.2555]:1", "não é um endereço IPv6"},  // 46 characters
      {"tcp://[::1]4000", "falta a porta"},
      {"/dev/ttyUSB0", "não é uma URL"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParsePortUrl(c.text, &problem)) << c.text;
    // Only a piece of the message is looked for, so a reason may sit inside a longer sentence.
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.text << " gave: " << problem;
    // No byte of the message may be a control character. The escape in the host case must come
    // back written as "\e", as its expected reason shows.
    for (char ch : problem) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << c.text;
  }
  // A host name as long as DNS allows, and one character more.
  const std::string label(63, 'a');
  // Three 63-character labels, three dots and 61 more characters give 3*63 + 3 + 61 = 253. The
  // next line's extra "b" makes 254, one over the limit.
  const std::string longest = label + "." + label + "." + label + "." + std::string(61, 'b');  // 253
  EXPECT_TRUE(ParsePortUrl("tcp://" + longest + ":1"));
  EXPECT_FALSE(ParsePortUrl("tcp://" + longest + "b:1"));
  EXPECT_FALSE(ParsePortUrl("tcp://" + std::string(64, 'a') + ":1"));  // a label over 63
  std::string problem;
  EXPECT_FALSE(ParsePortUrl("tcp://" + std::string(kMaxUrlChars, 'a') + ":1", &problem));
  EXPECT_NE(problem.find("passa de 300 caracteres"), std::string::npos) << problem;
}

TEST(PortUrl, OnlyATextWithTheSchemeSeparatorIsMeantAsAUrl) {
  EXPECT_FALSE(IsPortUrl("/dev/ttyUSB0"));
  EXPECT_FALSE(IsPortUrl("/dev/serial/by-id/usb-X:Y"));  // a colon alone is a device's
  EXPECT_FALSE(IsPortUrl("COM1"));
  EXPECT_TRUE(IsPortUrl("tcp://x:1"));
  EXPECT_TRUE(IsPortUrl("ftp://x"));  // meant as one, and refused as one
}

}  // namespace
}  // namespace ecf::netport
