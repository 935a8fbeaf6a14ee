// Fuzz target: any bytes from a server, in arbitrary slices, into a telnet
// COM-PORT session that opened as the network line opens one. The data never
// outgrows what came; the slices give the data and answers the whole stream
// gives at once; every answer is well-formed telnet (IAC and a verb and an
// option, or a COM-PORT subnegotiation ended by IAC SE with 0xFF doubled),
// never a data byte; and data sent with 0xFF doubled comes back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "netport/com_port_session.h"

namespace {

using ecf::netport::ComPortSession;
namespace telnet = ecf::netport::telnet;

unsigned char At(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Well-formed answers only: commands and COM-PORT subnegotiations.
void CheckAnswers(const std::string& out) {
  std::size_t i = 0;
  while (i < out.size()) {
    if (At(out, i) != telnet::kIac || i + 2 >= out.size()) std::abort();
    const unsigned char verb = At(out, i + 1);
    if (verb >= telnet::kWill && verb <= telnet::kDont) {
      i += 3;
      continue;
    }
    if (verb != telnet::kSb || At(out, i + 2) != telnet::kComPortOption) std::abort();
    i += 3;
    for (;;) {
      if (i + 1 >= out.size()) std::abort();  // no IAC SE
      if (At(out, i) != telnet::kIac) {
        ++i;
        continue;
      }
      if (At(out, i + 1) == telnet::kSe) break;
      if (At(out, i + 1) != telnet::kIac) std::abort();  // a lone IAC inside
      i += 2;
    }
    i += 2;
  }
}

struct Fed {
  std::string data, out;
};

void Feed(ComPortSession& session, const std::string& bytes, Fed& fed) {
  std::string data(bytes.size(), '\0');
  const std::size_t kept = session.Receive(bytes.data(), bytes.size(), data.data(), fed.out);
  if (kept > bytes.size()) std::abort();
  fed.data.append(data.data(), kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  ecf::netport::LineSettings settings;
  settings.baud =
      (std::uint32_t{in.Byte()} << 24) | (std::uint32_t{in.Byte()} << 16) | (std::uint32_t{in.Byte()} << 8) | in.Byte();
  settings.dataBits = in.Byte();
  settings.parity = in.Byte();
  const bool xonXoff = in.Byte() & 1;

  ComPortSession sliced(settings), whole(settings);
  Fed bySlices, atOnce;
  sliced.Start(bySlices.out);
  whole.Start(atOnce.out);
  sliced.RequestFlowControl(xonXoff, bySlices.out);
  whole.RequestFlowControl(xonXoff, atOnce.out);
  std::string stream;
  while (!in.Empty()) {
    const std::string slice = in.Text();
    stream += slice;
    Feed(sliced, slice, bySlices);
  }
  Feed(whole, stream, atOnce);
  if (bySlices.data != atOnce.data || bySlices.out != atOnce.out) std::abort();
  if (atOnce.data.size() > stream.size()) std::abort();
  CheckAnswers(atOnce.out);
  if (whole.SetUpAnswered() && whole.ComPort() == ComPortSession::Option::Pending) std::abort();

  // Data with 0xFF doubled comes back as it was, once the session is in
  // step (a stream that ends inside a command or a subnegotiation is not).
  ComPortSession clean(settings);
  std::string ignored;
  clean.Start(ignored);
  std::string wire;
  ComPortSession::AppendData(stream, wire);
  Fed back;
  Feed(clean, wire, back);
  if (back.data != stream || !back.out.empty()) std::abort();
  return 0;
}
