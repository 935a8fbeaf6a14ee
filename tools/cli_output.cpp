/*
 * Writes with raw write(2) calls to standard output and standard error, retrying short and
 * interrupted writes. Only the first failure on standard output is kept, in a function-local
 * string. A command can report that failure later and choose its exit status from it.
 */
#include "tools/cli_output.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"

namespace ecf {
namespace {

std::string& Failure() {
  static std::string failure;
  return failure;
}

// Writes all of it to `fd`; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal that interrupts the write is retried instead of being reported.
      if (errno == EINTR) continue;
      return errno;
    }
    // A write of zero bytes with no error would loop forever, so it is reported as EIO.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

void ErrorLine(std::string_view command, std::string_view message) {
  std::string line = "ecfctl";
  if (!command.empty()) line.append(" ").append(command);
  line += ": ";
  AppendTerminalText(message, line);
  line += '\n';
  WriteAll(STDERR_FILENO, line);
}

void MessageLine(std::string_view message) {
  std::string line = TerminalText(message);
  line += '\n';
  WriteAll(STDERR_FILENO, line);
}

bool WriteOut(std::string_view bytes) {
  const int error = WriteAll(STDOUT_FILENO, bytes);
  if (error) NoteStandardOutputFailure(error);
  return error == 0;
}

const std::string& StandardOutputFailure() { return Failure(); }

void NoteStandardOutputFailure(int errorNumber) {
  // Later failures keep the first reason, so the message names what went wrong first.
  if (Failure().empty())
    Failure() = std::string("a saída padrão não pôde ser gravada (") + std::strerror(errorNumber) + ")";
}

bool OutputIsTerminal() {
  // isatty is asked once, and every later write reuses the answer.
  static const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  return terminal;
}

bool WritePrinterText(std::string_view cp1252) {
  // Off a terminal, the printer's bytes go out unchanged; on a terminal they go out as UTF-8,
  // escaped by TerminalText.
  if (!OutputIsTerminal()) {
    std::string line(cp1252);
    line += '\n';
    return WriteOut(line);
  }
  std::string line = TerminalText(Utf8FromCp1252(cp1252));
  line += '\n';
  return WriteOut(line);
}

}  // namespace ecf
