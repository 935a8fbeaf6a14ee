// Ways to reach the emulated printer.
//
// PtyFront runs the printer on a pseudo-terminal, on a thread of its own, so
// that the real serial code talks to it: it reads bytes until "}", hands the
// command to the printer, writes the reply (paced at the configured baud rate
// when asked). Commands are logged one line each, ESC shown as "<ESC>".
//
// InProcessSerialLink and InProcessPrinterLink stand behind the two link
// bindings and call the printer directly, for tests that need no port.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "emulator/printer.h"
#include "protocol/link_binding.h"

namespace ecf::emu {

struct PtyOptions {
  std::string linkPath;  // when set, a symlink to the pseudo-terminal's device
  std::string logPath;   // when set, every command received is appended here
  int baud = 0;          // 0 = answer at once; else pace replies as the line would
  Faults faults;
  PrinterOptions printer;  // fiscal memory of the printer started behind the front
};

// A command longer than this without its "}" is dropped; the "}" that ends
// it at last gets the layout error.
constexpr std::size_t kPtyCommandLimit = 512;

class PtyFront {
 public:
  PtyFront();
  ~PtyFront();  // stops the thread, closes the pseudo-terminal, removes the link
  PtyFront(const PtyFront&) = delete;
  PtyFront& operator=(const PtyFront&) = delete;

  // Opens the pseudo-terminal and starts answering with a new printer made
  // from options.printer and options.faults; false with Error() on failure.
  // A link path that is already a symbolic link is replaced; anything else
  // there is left alone and fails the start.
  bool Start(const PtyOptions& options);
  void Stop();
  // The device the serial code opens (e.g. /dev/pts/7).
  std::string DevicePath() const;
  std::string Error() const;
  // Closes the device under the peer, as an unplugged cable would (the
  // answering stops; the link stays until Stop).
  void Hangup();
  // The printer behind the front (not thread-safe while running; for
  // inspection after Stop).
  EmulatedPrinter& Printer();
  // The printer's state, read under the lock the front's thread holds while
  // it handles a command: safe while the front runs.
  EmulatedPrinter Snapshot() const;
  std::vector<std::string> Received() const;
  bool CouponOpen() const;
  bool ReadingRunning() const;
  std::vector<FiscalRecord> FiscalMemory() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class InProcessSerialLink : public SerialLinkBinding {
 public:
  explicit InProcessSerialLink(EmulatedPrinter& printer) : printer_(printer) {}
  bool OpenPort(int port, std::uint16_t timeoutSeconds) override;
  void ExchangeDsrDts(const char* command, unsigned char* replyArea) override;
  void ClosePort(int port) override;
  void ExchangeXonXoff(const char* command, unsigned char* replyArea) override;
  LinkReplyStatus LastReplyStatus() const override { return status_; }

 private:
  void Exchange(const char* command, unsigned char* replyArea);

  EmulatedPrinter& printer_;
  LinkReplyStatus status_ = LinkReplyStatus::Complete;
};

class InProcessPrinterLink : public PrinterLinkBinding {
 public:
  explicit InProcessPrinterLink(EmulatedPrinter& printer) : printer_(printer) {}
  std::int32_t OpenLink(std::int32_t port, std::int32_t timeoutSeconds, std::int32_t, std::int32_t) override;
  void SendCommand(const char* commandBuffer) override;
  void ReceiveReply(char* buffer, std::int32_t capacity) override;
  LinkReplyStatus LastReplyStatus() const override { return status_; }

 private:
  EmulatedPrinter& printer_;
  std::optional<std::string> pending_;
  LinkReplyStatus status_ = LinkReplyStatus::Complete;
};

}  // namespace ecf::emu
