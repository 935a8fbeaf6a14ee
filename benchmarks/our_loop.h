// Our side of the benchmarks' exchange: the bench's link library and the
// command exchange on a device or a port URL, as provex sends a command.
#pragma once
#include <QThread>

#include <cstdio>
#include <string>

#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/exchange.h"

namespace ecf::bench_support {

class OurLoop {
 public:
  // `openTries`: a network port may refuse a connection for a moment while
  // its server lets the device go; each try is 20 ms apart.
  explicit OurLoop(const std::string& device, int openTries = 1) : link_(Ports(device)), exchange_(link_) {
    for (int attempt = 0; attempt < openTries && !ok_; ++attempt) {
      ok_ = link_.OpenPort(1, 5);
      if (!ok_ && attempt + 1 < openTries) QThread::msleep(20);
    }
    if (!ok_) std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), link_.LastError().c_str());
  }
  bool Ok() const { return ok_; }

  // The reply lands in Reply(). Not inlined, so that callgrind can count it
  // (see docs/benchmarks.md).
  __attribute__((noinline)) bool RoundTrip(const std::string& command) {
    reply_ = exchange_.Send(command).reply;
    return !reply_.empty();
  }
  const std::string& Reply() const { return reply_; }

 private:
  static serial::PortMap Ports(const std::string& device) {
    serial::PortMap ports;
    ports.Map(1, device);
    return ports;
  }
  serkalvo::SerkalvoLink link_;
  CommandExchange exchange_;
  bool ok_ = false;
  std::string reply_;
};

}  // namespace ecf::bench_support
