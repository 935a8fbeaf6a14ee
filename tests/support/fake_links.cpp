/*
 * Implements the two recording serial links. RecordedLink's Record* helpers keep the call log, the
 * command list, the ports asked for and the open port, and each link's OpenPort, ClosePort and
 * exchange methods call them around the real work. FakeSerialLink answers exchanges from its
 * scripted queue, falls back to its fixed reply, and writes the answer through FillReplyArea.
 * WatchedSerialLink forwards each call to the wrapped link through a member pointer and counts the
 * exchanges that ask for the next line.
 */
#include "tests/support/fake_links.h"

#include <algorithm>
#include <cstring>

#include "protocol/frames.h"

namespace ecf::test {

// Example: the reply ".+0000}" (7 characters) leaves 7 in byte 0 and the characters in bytes 1 to
// 7. The cap of kReplyAreaBytes - 1 leaves room for the length byte, so the last byte written
// stays inside the area.
void FillReplyArea(const std::string& reply, unsigned char* replyArea) {
  if (!replyArea) return;
  const std::size_t size = std::min(reply.size(), kReplyAreaBytes - 1);
  replyArea[0] = static_cast<unsigned char>(size);
  if (size > 0) std::memcpy(replyArea + 1, reply.data(), size);
}

// ---- what both record ----------------------------------------------------------

void RecordedLink::RecordOpen(int port, std::uint16_t timeoutSeconds) {
  // The time-out is kept even with recording off, so lastTimeout stays usable in benchmarks.
  lastTimeout = timeoutSeconds;
  if (!recording) return;
  calls.push_back("open " + std::to_string(port) + " " + std::to_string(timeoutSeconds));
  opened.push_back(port);
}

// A failed open leaves openPort as it was.
void RecordedLink::RecordOpened(int port, bool succeeded) {
  if (succeeded) openPort = port;
}

void RecordedLink::RecordClose(int port) {
  // Closing a port other than the open one leaves openPort untouched.
  if (openPort == port) openPort = 0;
  if (recording) calls.push_back("close " + std::to_string(port));
}

void RecordedLink::RecordExchange(const char* kind, const std::string& command) {
  if (!recording) return;
  calls.push_back(kind + command);
  commands.push_back(command);
}

// ---- the fake --------------------------------------------------------------------

bool FakeSerialLink::OpenPort(int port, std::uint16_t timeoutSeconds) {
  RecordOpen(port, timeoutSeconds);
  RecordOpened(port, openSucceeds);
  return openSucceeds;
}

void FakeSerialLink::ClosePort(int port) { RecordClose(port); }

void FakeSerialLink::ExchangeDsrDts(const char* command, unsigned char* replyArea) {
  Exchange("dsr ", command, replyArea);
}

void FakeSerialLink::ExchangeXonXoff(const char* command, unsigned char* replyArea) {
  Exchange("xon ", command, replyArea);
}

std::string FakeSerialLink::DeviceOf(int port) const {
  const auto found = devices.find(port);
  return found == devices.end() ? std::string() : found->second;
}

void FakeSerialLink::Exchange(const char* kind, const char* command, unsigned char* replyArea) {
  // A null command is recorded and compared as an empty string.
  const std::string sent(command ? command : "");
  RecordExchange(kind, sent);
  // The command is already logged but no reply is written yet, so the hook sees the command and an
  // untouched reply area.
  if (duringExchange) duringExchange();
  std::string answer = reply;
  // Each scripted reply is used once, front first; once the queue is empty every exchange gets the
  // fixed reply.
  if (!replies.empty()) {
    answer = replies.front();
    replies.pop_front();
  }
  FillReplyArea(answer, replyArea);
  if (afterExchange) afterExchange(sent);
}

// ---- the watcher -----------------------------------------------------------------

bool WatchedSerialLink::OpenPort(int port, std::uint16_t timeoutSeconds) {
  RecordOpen(port, timeoutSeconds);
  const bool succeeded = inner_.OpenPort(port, timeoutSeconds);
  RecordOpened(port, succeeded);
  return succeeded;
}

void WatchedSerialLink::ClosePort(int port) {
  RecordClose(port);
  inner_.ClosePort(port);
}

void WatchedSerialLink::ExchangeDsrDts(const char* command, unsigned char* replyArea) {
  Exchange("dsr ", &SerialLinkBinding::ExchangeDsrDts, command, replyArea);
}

void WatchedSerialLink::ExchangeXonXoff(const char* command, unsigned char* replyArea) {
  Exchange("xon ", &SerialLinkBinding::ExchangeXonXoff, command, replyArea);
}

void WatchedSerialLink::Exchange(const char* kind, InnerExchange exchange, const char* command,
                                 unsigned char* replyArea) {
  const std::string sent(command ? command : "");
  RecordExchange(kind, sent);
  (inner_.*exchange)(command, replyArea);
  // The hook runs after the wrapped link has filled the reply area.
  if (afterExchange) afterExchange(sent);
  // Only an exchange whose command equals NextLineCommand() exactly counts as a line request.
  if (sent != NextLineCommand()) return;
  // The count goes up before the hook runs, so the first line request reaches afterLineRequest as
  // 1.
  ++lineRequests;
  if (afterLineRequest) afterLineRequest(lineRequests);
}

}  // namespace ecf::test
