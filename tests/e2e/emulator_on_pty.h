// The emulated printer on a pseudo-terminal for the end-to-end tests, with
// its command log in a directory of its own, a copy of its start state for
// working out the expected replies, and the bench's link on port 1.
#pragma once
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulator/fronts.h"
#include "platform/serkalvo/serkalvo_link.h"
#include "protocol/frames.h"

namespace ecf::test {

struct EmulatorOnPty {
  explicit EmulatorOnPty(const emu::Faults& faults = {}, int baud = 0, emu::PrinterOptions printer = {}) {
    emu::PtyOptions options;
    options.logPath = LogPath();
    options.baud = baud;
    options.faults = faults;
    options.printer = printer;
    started = front.Start(options);
    if (started) startState = front.Snapshot();  // nothing has reached it yet
  }

  std::string Device() const { return front.DevicePath(); }
  std::string LogPath() const { return dir.filePath("emulator.log").toStdString(); }
  std::string FilePath(const char* name) const { return dir.filePath(name).toStdString(); }

  // The commands the printer logged, one a line, ESC shown as "<ESC>".
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(LogPath(), std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The bench's link on port 1 of this printer, opened.
  serkalvo::SerkalvoLink& OpenLink(std::uint16_t timeoutSeconds = 5) {
    serial::PortMap ports;
    ports.Map(1, Device());
    link = std::make_unique<serkalvo::SerkalvoLink>(ports);
    linkOpen = link->OpenPort(1, timeoutSeconds);
    return *link;
  }

  QTemporaryDir dir;
  emu::PtyFront front;
  bool started = false;
  std::optional<emu::EmulatedPrinter> startState;
  std::unique_ptr<serkalvo::SerkalvoLink> link;
  bool linkOpen = false;
};

// The capture file a reading gives, worked out on a copy of the printer
// without any serial line: the parsed replies, each ending in CR LF, from
// the start reply up to the end of the reading, an error or silence.
inline std::vector<std::string> ReferenceLines(emu::EmulatedPrinter printer, const std::string& start) {
  std::vector<std::string> lines;
  std::optional<std::string> reply = printer.Handle(start);
  while (reply) {
    const ParsedReply parsed = ParseReply(reply->substr(0, kReplyMaxChars));
    if (parsed.kind != ReplyClass::Success) break;
    lines.push_back(parsed.text + "\r\n");
    reply = printer.Handle(NextLineCommand());
  }
  return lines;
}

inline std::string Joined(const std::vector<std::string>& lines, std::size_t count = std::string::npos) {
  std::string all;
  for (std::size_t i = 0; i < lines.size() && i < count; ++i) all += lines[i];
  return all;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ecf::test
