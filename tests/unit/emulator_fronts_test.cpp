/*
 * Drives the emulator's fronts from outside. PtyFront serves the emulated printer on a
 * pseudo-terminal and is reached through its device or link with raw non-blocking descriptors.
 * InProcessSerialLink and InProcessPrinterLink are called directly with command buffers and reply
 * areas. The helpers open the peer end, write every byte and gather replies by counting closing
 * braces, so tests compare whole reply strings. Start must succeed before DevicePath or Hangup are
 * used, and Stop removes the link.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "emulator/fronts.h"
#include "emulator/replies.h"
#include "protocol/frames.h"
#include "tests/unit/emulator_test_support.h"

namespace ecf::emu {
namespace {

using test::Cmd;

// Makes a fresh directory under /tmp; on destruction it removes only the three names the tests
// use, then the directory itself.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/emu_front_XXXXXX";
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array.
    path_ = mkdtemp(pattern);
  }
  ~TempDir() {
    for (const char* name : {"ecf", "ecf.log", "file"}) unlink((path_ + "/" + std::string(name)).c_str());
    // rmdir only succeeds on an empty directory, so a file under any other name would leave it
    // behind.
    rmdir(path_.c_str());
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Raw mode turns off echo and line processing on the peer, so the bytes written and read are
// exactly the frames; a negative descriptor is returned when open fails.
int OpenPeer(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
  }
  return fd;
}

// The descriptor is non-blocking, so EAGAIN and EINTR just retry; any other error gives up
// quietly, and the test then sees a missing reply.
void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0)
      done += static_cast<size_t>(put);
    else if (errno != EAGAIN && errno != EINTR)
      return;
  }
}

// Reads until `braces` replies have ended with "}", or two seconds pass.
std::string ReadReplies(int fd, int braces = 1) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Braces are counted over everything read so far, so replies split over several reads or joined
  // in one read both work; on timeout the partial text is returned.
  while (std::count(got.begin(), got.end(), '}') < braces && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // A quiet 100 ms poll only rechecks the deadline.
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
    if (n == 0 || (n < 0 && errno != EAGAIN)) break;
  }
  return got;
}

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  // getline drops each newline; a missing file gives an empty vector.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PtyFront, AnswersOnTheDeviceLogsEachCommandAndCleansUp) {
  TempDir dir;
  PtyOptions options;
  options.linkPath = dir / "ecf";
  options.logPath = dir / "ecf.log";
  PtyFront front;
  ASSERT_TRUE(front.Start(options)) << front.Error();
  char target[256] = {};
  // The link must point at the device the front reports; one byte is kept back because readlink
  // writes no terminator.
  ASSERT_GT(readlink(options.linkPath.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(front.DevicePath(), target);

  const int fd = OpenPeer(options.linkPath);
  ASSERT_GE(fd, 0);
  WriteAll(fd, Cmd("21"));
  EXPECT_EQ(ReadReplies(fd), ".+0000}");
  // A command in two pieces, then two commands in one write.
  WriteAll(fd, "\x1b.4");
  WriteAll(fd, "3}");
  EXPECT_EQ(ReadReplies(fd), ".+00000}");
  WriteAll(fd, Cmd("42") + Cmd("43"));
  // Both replies arrive in order; 43 answers differently once 42 has been handled.
  EXPECT_EQ(ReadReplies(fd, 2), ".+0000}.+00001}");
  close(fd);
  front.Stop();

  // Each whole command is logged once, in order, with ESC written as <ESC>; the two-piece command
  // appears as a single line.
  EXPECT_EQ(FileLines(options.logPath), (std::vector<std::string>{"<ESC>.21}", "<ESC>.43}", "<ESC>.42}", "<ESC>.43}"}));
  struct stat st {};
  EXPECT_NE(lstat(options.linkPath.c_str(), &st), 0) << "the link outlived Stop";
}

TEST(PtyFront, DropsACommandThatNeverEndsAndGoesOn) {
  PtyFront front;
  ASSERT_TRUE(front.Start({})) << front.Error();
  const int fd = OpenPeer(front.DevicePath());
  ASSERT_GE(fd, 0);
  // A 600-character body draws a single layout error, and the front stays in step, so the next
  // command gets its ordinary answer.
  WriteAll(fd, "\x1b.01" + std::string(600, 'A') + "}");
  EXPECT_EQ(ReadReplies(fd), ErrorReply(Err::BadLayout));
  WriteAll(fd, Cmd("21"));
  EXPECT_EQ(ReadReplies(fd), ".+0000}");
  close(fd);
}

TEST(PtyFront, HangupClosesTheDeviceUnderThePeer) {
  PtyFront front;
  ASSERT_TRUE(front.Start({})) << front.Error();
  const int fd = OpenPeer(front.DevicePath());
  ASSERT_GE(fd, 0);
  front.Hangup();
  pollfd p{fd, POLLIN, 0};
  // Within two seconds the peer must see a hang-up, an error or a readable end.
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_TRUE(p.revents & (POLLHUP | POLLERR | POLLIN));
  char byte = 0;
  EXPECT_LE(read(fd, &byte, 1), 0);  // end of file or EIO: the device is gone
  close(fd);
  front.Stop();  // after a hang-up, harmless
}

TEST(PtyFront, RepliesNeverOutrunTheLine) {
  PtyOptions options;
  options.baud = 1200;
  PtyFront front;
  ASSERT_TRUE(front.Start(options)) << front.Error();
  const int fd = OpenPeer(front.DevicePath());
  ASSERT_GE(fd, 0);
  const std::string command = Cmd("22");
  const auto start = std::chrono::steady_clock::now();
  WriteAll(fd, command);
  const std::string reply = ReadReplies(fd);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(reply, ".+00000}");
  // Ten bits a byte, for the command's bytes and then the reply's.
  const auto wire = std::chrono::microseconds((command.size() + reply.size()) * 10 * 1'000'000 / options.baud);
  EXPECT_GE(elapsed, wire);
  close(fd);
}

TEST(PtyFront, LeavesAnythingButItsOwnLinkAlone) {
  TempDir dir;
  { std::ofstream(dir / "file") << "keep"; }
  PtyOptions options;
  options.linkPath = dir / "file";
  PtyFront front;
  // Start refuses a path that is a regular file, says in its error that it is not a symbolic link,
  // and leaves the file's content untouched.
  EXPECT_FALSE(front.Start(options));
  EXPECT_NE(front.Error().find("não é um link simbólico"), std::string::npos) << front.Error();
  EXPECT_EQ(FileLines(dir / "file"), std::vector<std::string>{"keep"});

  // A stale link from an earlier run is replaced.
  ASSERT_EQ(symlink("/nonexistent", (dir / "ecf").c_str()), 0);
  options.linkPath = dir / "ecf";
  ASSERT_TRUE(front.Start(options)) << front.Error();
  // A second Start on a running front fails.
  EXPECT_FALSE(front.Start(options));  // already running
  front.Stop();
}

TEST(InProcessLinks, SerialLinkFillsTheReplyAreaWithinItsBounds) {
  EmulatedPrinter printer;
  InProcessSerialLink link(printer);
  EXPECT_TRUE(link.OpenPort(1, 5));
  EXPECT_FALSE(link.OpenPort(6, 5));
  // Eight extra bytes past kReplyAreaBytes, all 0xAA, reveal any write beyond the area.
  std::array<unsigned char, kReplyAreaBytes + 8> area;
  area.fill(0xAA);
  link.ExchangeDsrDts(Cmd("21").c_str(), area.data());
  // The first byte holds the reply's length and the characters follow from byte 1, e.g. 7 for
  // ".+0000}".
  EXPECT_EQ(area[0], 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.data() + 1), 7), ".+0000}");

  Faults overlong;
  overlong.overlong = true;
  printer.SetFaults(overlong);
  area.fill(0xAA);
  link.ExchangeXonXoff(Cmd("21").c_str(), area.data());
  // An overlong reply is cut: the length byte stays at 255 and nothing past the area changes.
  EXPECT_EQ(area[0], 255);
  for (size_t i = kReplyAreaBytes; i < area.size(); ++i) EXPECT_EQ(area[i], 0xAA) << "written past the area at " << i;

  Faults silent;
  silent.silent = true;
  printer.SetFaults(silent);
  link.ExchangeDsrDts(Cmd("21").c_str(), area.data());
  // A silent printer leaves a length of 0.
  EXPECT_EQ(area[0], 0);

  // A buffer without its terminator is read no further than 512 characters.
  printer.SetFaults({});
  std::vector<char> unterminated(kCommandBufferChars + 100, 'x');
  link.ExchangeDsrDts(unterminated.data(), area.data());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.data() + 1), area[0]), ErrorReply(Err::BadLayout));
  // The printer receives exactly kCommandBufferChars characters of the unterminated buffer and
  // refuses them for their layout.
  EXPECT_EQ(printer.Received().back().size(), kCommandBufferChars);
}

TEST(InProcessLinks, PrinterLinkHonoursCapacityAndTerminates) {
  EmulatedPrinter printer;
  InProcessPrinterLink link(printer);
  // OpenLink returns 0 on success.
  EXPECT_EQ(link.OpenLink(2, 5, 0, 0), 0);
  std::array<char, 16> buffer;
  buffer.fill('#');
  link.SendCommand(Cmd("99").c_str());
  link.ReceiveReply(buffer.data(), 10);
  // A capacity of 10 gives the first ten characters of the unknown-command error and a terminator
  // at index 10, leaving index 11 as it was.
  EXPECT_EQ(std::string(buffer.data()), ".-0001Coma");
  EXPECT_EQ(buffer[11], '#') << "written past capacity and terminator";
  link.ReceiveReply(buffer.data(), 10);
  // A reply is handed over only once; a second receive gives an empty string.
  EXPECT_EQ(std::string(buffer.data()), "");  // handed over once

  std::array<char, 513> reply{};
  link.SendCommand(CaptureByReductions("0001", "0002").c_str());
  // With 255 characters of room, the capture's first line comes whole, brace included.
  link.ReceiveReply(reply.data(), 255);
  EXPECT_EQ(std::string(reply.data()), ".+0000LEITURA DA MEMORIA FISCAL}");
}

}  // namespace
}  // namespace ecf::emu
