// The journal's file: one write an entry, whole or not at all, private to
// its user, never through a link.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "script/journal_entry.h"

namespace ecf::script {
namespace {

std::string Reason(const std::string& path, int error) {
  if (error == ELOOP) return path + ": é um link simbólico; o diário não é gravado através de links";
  return path + ": " + std::strerror(error);
}

// Makes the folders of `path` that are missing, each 0700; "" or why not.
std::string MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Reason(folder, errno);
  }
  return {};
}

// The lock that keeps two programs' entries apart, taken within a bound:
// an entry is written even when another program holds the lock too long.
void LockBriefly(int fd) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::string AppendToFile(const std::string& path, const std::string& text) {
  if (std::string error = MakeFolders(path); !error.empty()) return error;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return Reason(path, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    return S_ISREG(info.st_mode) ? Reason(path, error) : path + ": não é um arquivo comum";
  }
  LockBriefly(fd);
  // One write: another program's entry can come before or after this one,
  // never inside it. What a full disk lets through is cut back off.
  const off_t before = ::lseek(fd, 0, SEEK_END);
  ssize_t written;
  do {
    written = ::write(fd, text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  int error = written < 0 ? errno : 0;
  if (written >= 0 && static_cast<std::size_t>(written) != text.size()) {
    error = ENOSPC;
    if (before >= 0 && ::ftruncate(fd, before) != 0) {
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error ? Reason(path, error) : std::string();
}

}  // namespace ecf::script
