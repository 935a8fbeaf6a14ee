// Serial links for tests and benchmarks, behind the same binding the bench
// talks to: a fake that answers from a script, and a link that watches
// another one. Both record what they are asked and can run a hook in the
// middle of an exchange. Standard C++ only.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "protocol/link_binding.h"

namespace ecf::test {

// Leaves `reply` in a reply area as a link does: its length in the first
// byte, then the characters, never more than 255 of them (what is longer is
// cut). A null area is left alone.
void FillReplyArea(const std::string& reply, unsigned char* replyArea);

// What both links record of the calls made to them.
class RecordedLink : public SerialLinkBinding {
 public:
  // Every call as it came: "open 1 5", "close 1", "dsr <command>", "xon <command>".
  std::vector<std::string> calls;
  // The commands of every exchange, in order.
  std::vector<std::string> commands;
  // Every port asked to open, whether it opened or not.
  std::vector<int> opened;
  int openPort = 0;      // the port opened last and not closed since (0: none)
  int lastTimeout = -1;  // the time-out of the last OpenPort, in seconds
  // Off: nothing is kept (a benchmark whose memory figures must be the window's).
  bool recording = true;

 protected:
  void RecordOpen(int port, std::uint16_t timeoutSeconds);
  void RecordOpened(int port, bool succeeded);
  void RecordClose(int port);
  void RecordExchange(const char* kind, const std::string& command);
};

// A link that answers every exchange from `replies`, in order, and with
// `reply` once they have run out. It opens any port unless told not to,
// and tells the error, reply status, devices and gone ports it is given.
class FakeSerialLink : public RecordedLink {
 public:
  bool OpenPort(int port, std::uint16_t timeoutSeconds) override;
  void ExchangeDsrDts(const char* command, unsigned char* replyArea) override;
  void ClosePort(int port) override;
  void ExchangeXonXoff(const char* command, unsigned char* replyArea) override;
  std::string LastError() const override { return error; }
  LinkReplyStatus LastReplyStatus() const override { return status; }
  std::string DeviceOf(int port) const override;
  bool DeviceGone(int port) const override { return gone.count(port) > 0; }

  bool openSucceeds = true;
  std::deque<std::string> replies;  // "" stands for a printer that said nothing
  std::string reply = ".+0000}";    // once `replies` is empty
  std::string error;                // LastError()
  LinkReplyStatus status = LinkReplyStatus::Unknown;
  std::map<int, std::string> devices;  // DeviceOf()
  std::set<int> gone;                  // DeviceGone()

  // Runs while the exchange "blocks": the command is recorded, the reply
  // not yet written.
  std::function<void()> duringExchange;
  // Runs once the reply is in the reply area.
  std::function<void(const std::string& command)> afterExchange;

 private:
  void Exchange(const char* kind, const char* command, unsigned char* replyArea);
};

// A link that hands every call to `inner` and hands back all it says (the
// reply, the error, the reply status, the device and whether it is gone),
// recording the calls and running hooks after every exchange.
class WatchedSerialLink : public RecordedLink {
 public:
  explicit WatchedSerialLink(SerialLinkBinding& inner) : inner_(inner) {}
  bool OpenPort(int port, std::uint16_t timeoutSeconds) override;
  void ExchangeDsrDts(const char* command, unsigned char* replyArea) override;
  void ClosePort(int port) override;
  void ExchangeXonXoff(const char* command, unsigned char* replyArea) override;
  std::string LastError() const override { return inner_.LastError(); }
  LinkReplyStatus LastReplyStatus() const override { return inner_.LastReplyStatus(); }
  std::string DeviceOf(int port) const override { return inner_.DeviceOf(port); }
  bool DeviceGone(int port) const override { return inner_.DeviceGone(port); }

  // Runs after every exchange, the reply in the area.
  std::function<void(const std::string& command)> afterExchange;
  // Runs after every line request of a reading has been answered (the
  // capture between two lines), with the count of line requests so far.
  std::function<void(int lineRequests)> afterLineRequest;
  int lineRequests = 0;

 private:
  using InnerExchange = void (SerialLinkBinding::*)(const char*, unsigned char*);
  void Exchange(const char* kind, InnerExchange exchange, const char* command, unsigned char* replyArea);

  SerialLinkBinding& inner_;
};

}  // namespace ecf::test
