// A pseudo-terminal in raw mode and a symbolic link to its device: where
// the emulated printer waits for a program, and where the monitor waits for
// the point-of-sale program it watches. POSIX.
#pragma once
#include <string>

namespace ecf::emu {

struct PseudoTerminal {
  int master = -1;     // non-blocking, close-on-exec
  int slave = -1;      // kept open by the owner, so that the master sees no hang-up between two peers
  std::string device;  // the slave's name, which a peer opens ("/dev/pts/7")
};

// Opens one, both sides raw; "" or why not (the system's words).
std::string OpenPseudoTerminal(PseudoTerminal& out);
void ClosePseudoTerminal(PseudoTerminal& pty);

// Makes `path` a symbolic link to `device`. A symbolic link already there
// is replaced; anything else there is left alone and refused. "" or why not.
std::string MakeLink(const std::string& path, const std::string& device);
// Removes the link at `path` when it still points to `device` (another
// program may have taken the path since).
void RemoveOwnLink(const std::string& path, const std::string& device);

}  // namespace ecf::emu
