/*
 * Opens a raw-mode pseudo-terminal pair and manages a symbolic link that names its slave device.
 * OpenPseudoTerminal first closes whatever the struct held. It then opens a pair, fetches the
 * slave's name and makes both sides raw. Finally it sets the master non-blocking and both sides
 * close-on-exec. On failure both descriptors are left at -1 and the system's message is returned.
 * MakeLink and RemoveOwnLink share one rule: only a symbolic link at the path is replaced or
 * removed, and removal happens only while it still points to the given device.
 */
#include "emulator/pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ecf::emu {
namespace {

// Reads errno when called, so the message must be built before any other failing call; that is why
// the error is captured before ClosePseudoTerminal.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool MakeRaw(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  cfmakeraw(&tio);
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

std::string OpenPseudoTerminal(PseudoTerminal& out) {
  ClosePseudoTerminal(out);
  if (openpty(&out.master, &out.slave, nullptr, nullptr, nullptr) != 0) {
    out.master = out.slave = -1;
    return Errno("não foi possível abrir um pseudoterminal");
  }
  char name[256] = {};
  if (ttyname_r(out.slave, name, sizeof name) != 0 || !MakeRaw(out.master) || !MakeRaw(out.slave)) {
    const std::string error = Errno("não foi possível configurar o pseudoterminal");
    ClosePseudoTerminal(out);
    return error;
  }
  out.device = name;
  fcntl(out.master, F_SETFL, fcntl(out.master, F_GETFL) | O_NONBLOCK);
  fcntl(out.master, F_SETFD, FD_CLOEXEC);
  fcntl(out.slave, F_SETFD, FD_CLOEXEC);
  return {};
}

void ClosePseudoTerminal(PseudoTerminal& pty) {
  if (pty.master >= 0) close(pty.master);
  if (pty.slave >= 0) close(pty.slave);
  pty.master = pty.slave = -1;
}

std::string MakeLink(const std::string& path, const std::string& device) {
  struct stat st {};
  // lstat, not stat, so a dangling link still counts as a link and is replaced.
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return path + " já existe e não é um link simbólico";
    unlink(path.c_str());
  }
  if (symlink(device.c_str(), path.c_str()) != 0) return Errno("não foi possível criar o link " + path);
  return {};
}

void RemoveOwnLink(const std::string& path, const std::string& device) {
  char target[512] = {};
  // One byte is kept free because readlink does not add a terminating zero; the comparison uses
  // exactly n bytes.
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n > 0 && device == std::string(target, static_cast<std::size_t>(n))) unlink(path.c_str());
}

}  // namespace ecf::emu
