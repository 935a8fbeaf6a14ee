/*
 * Reads and writes the files a run uses through POSIX calls. ReadScriptFile and ReadRegularFile
 * each open a descriptor and hand it to ReadToEnd, which reads it in 64 KiB chunks under a size
 * cap and closes it; ReadRegularFile refuses anything but a regular file before reading.
 * FileIdentity, made from device and inode, lets OutputRefusal refuse an output path that is one
 * of the scripts, even under another name. ReplaceWhole writes to a temporary file beside the
 * target and renames it over the target.
 */
#include "script/script_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "capture/line_file.h"

namespace ecf::script {
namespace {

// Reads `fd` to its end, appending to `text`, and closes it: "" or why not.
// Past `most` bytes it stops with `tooBig` (a device that never ends, a
// file that grows while read); on any failure `text` is left empty.
std::string ReadToEnd(int fd, std::size_t most, const std::string& tooBig, std::string& text) {
  char chunk[65536];
  std::string why;
  for (;;) {
    // A read cut short by a signal (EINTR) is retried; any other error ends the read with its
    // message.
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<std::size_t>(got));
      // The cap is tested after appending, so text can pass most by up to one chunk before it is
      // cleared.
      if (text.size() > most) {
        why = tooBig;
        break;
      }
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      why = std::strerror(errno);
      break;
    }
  }
  close(fd);
  // On failure everything is cleared, including anything that was in text before the call.
  if (!why.empty()) text.clear();
  return why;
}

}  // namespace

std::string ReadScriptFile(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat about {};
  if (fstat(fd, &about) == 0 && S_ISDIR(about.st_mode)) {
    close(fd);
    return std::strerror(EISDIR);
  }
  text.clear();
  // Room is reserved from st_size only for a regular file within the cap, so a device's size or a
  // huge file's size allocates nothing; the read still enforces the cap.
  if (S_ISREG(about.st_mode) && static_cast<std::size_t>(about.st_size) <= kMaxScriptBytes)
    text.reserve(static_cast<std::size_t>(about.st_size) + 1);
  // The shift shows the cap in whole MiB, rounded down.
  return ReadToEnd(fd, kMaxScriptBytes, "passa de " + std::to_string(kMaxScriptBytes >> 20) + " MiB; não é um roteiro",
                   text);
}

std::string ReadRegularFile(const std::string& path, std::size_t most, std::string& text) {
  text.clear();
  // Non-blocking, so that the open of a pipe with no writer returns at once.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat about {};
  if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
    // If fstat failed, about is still zeroed, so folder is false and the "not a regular file"
    // message is given.
    const bool folder = S_ISDIR(about.st_mode);
    close(fd);
    return folder ? std::strerror(EISDIR) : "não é um arquivo comum";
  }
  // Comparing as unsigned long long keeps a large st_size from being cut short before the test.
  if (static_cast<unsigned long long>(about.st_size) > most) {
    close(fd);
    return "passa de " + std::to_string(most >> 20) + " MiB";
  }
  text.reserve(static_cast<std::size_t>(about.st_size));
  return ReadToEnd(fd, most, "passa de " + std::to_string(most >> 20) + " MiB", text);  // it may grow while read
}

std::string FileIdentity(const std::string& path) {
  struct stat about {};
  if (stat(path.c_str(), &about) != 0) return {};
  return std::to_string(about.st_dev) + ":" + std::to_string(about.st_ino);
}

std::string OutputRefusal(const std::string& path, const std::vector<std::string>& scripts) {
  const std::string identity = FileIdentity(path);
  for (const std::string& script : scripts)
    if (!identity.empty() && identity == FileIdentity(script))
      return path + ": é o roteiro " + script + "; a execução não grava por cima de um roteiro";
  return capture::DirectLineFile::Refusal(path);
}

std::string ReplaceWhole(const std::string& path, const std::string& text, bool probeOnly) {
  // mkstemp replaces the XXXXXX. The temporary file sits in the target's own directory, so the
  // rename stays within one filesystem.
  std::string partial = path + ".parcial-XXXXXX";
  const int fd = mkstemp(partial.data());
  if (fd < 0) return "não foi possível gravar " + path + ": " + std::strerror(errno);
  std::size_t done = 0;
  // With probeOnly nothing is written: the temporary file is only created and removed, to show
  // that the directory can take the file.
  while (!probeOnly && done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  // errno is saved here because close may overwrite it.
  const int writeErrno = errno;
  const bool closed = close(fd) == 0;
  if (probeOnly || done != text.size() || !closed) {
    unlink(partial.c_str());
    if (probeOnly) return {};
    return "não foi possível gravar " + path + ": " + std::strerror(done != text.size() ? writeErrno : errno);
  }
  // mkstemp made it private; a report is as readable as any new file.
  const mode_t mask = umask(0);
  umask(mask);
  // With a mask of 022 the file gets 0644.
  chmod(partial.c_str(), 0666 & ~mask);
  if (rename(partial.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    unlink(partial.c_str());
    return "não foi possível gravar " + path + ": " + why;
  }
  return {};
}

}  // namespace ecf::script
