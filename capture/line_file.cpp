#include "capture/line_file.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ecf::capture {
namespace {

namespace fs = std::filesystem;

// Writes all of data, going on after a signal; the errno of a failure, or 0.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  const fs::path full = fs::absolute(fs::u8path(path), error);
  return error ? path : full.lexically_normal().u8string();
}

mode_t FileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string FileReason(const std::string& path, int errorNumber) {
  return path + ": " + std::generic_category().message(errorNumber);
}

// ---- DirectLineFile -----------------------------------------------------------

DirectLineFile DirectLineFile::StandardOutput() {
  DirectLineFile file("(saída padrão)");
  file.standardOutput_ = true;
  return file;
}

DirectLineFile::DirectLineFile(DirectLineFile&& other) noexcept
    : path_(std::move(other.path_)),
      standardOutput_(other.standardOutput_),
      fd_(other.fd_),
      opened_(other.opened_),
      error_(std::move(other.error_)) {
  other.fd_ = -1;
}

DirectLineFile::~DirectLineFile() {
  if (fd_ >= 0 && !standardOutput_) ::close(fd_);
}

bool DirectLineFile::Fail(int errorNumber) {
  if (errorNumber == ELOOP)
    error_ = path_ + ": é um link simbólico; a captura não grava através de links";
  else if (errorNumber == kNotRegular)
    error_ = path_ + ": não é um arquivo comum; a captura grava só em arquivos";
  else
    error_ = FileReason(path_, errorNumber);
  return false;
}

std::string DirectLineFile::Refusal(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};  // nothing there yet
  DirectLineFile file(path);
  if (S_ISLNK(info.st_mode))
    file.Fail(ELOOP);
  else if (S_ISDIR(info.st_mode))
    file.Fail(EISDIR);
  else if (!S_ISREG(info.st_mode))
    file.Fail(kNotRegular);  // a pipe would hold the reading up in open()
  return file.error_;
}

bool DirectLineFile::Prepare() {
  if (standardOutput_) return true;
  error_ = Refusal(path_);
  return error_.empty();
}

bool DirectLineFile::Open() {
  if (standardOutput_) {
    fd_ = STDOUT_FILENO;
  } else {
    // O_NOFOLLOW: a link planted after Prepare is refused all the same;
    // O_NONBLOCK: so is a pipe, which would otherwise wait for a reader.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0) return Fail(errno == ENXIO ? kNotRegular : errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      return Fail(kNotRegular);
    }
    if (::ftruncate(fd_, 0) != 0) {
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      return Fail(error);
    }
    path_ = Absolute(path_);
    regular_ = true;
  }
  opened_ = true;
  return true;
}

bool DirectLineFile::Write(const std::string& line) {
  if (fd_ < 0) return Fail(EBADF);
  pending_.assign(line);
  pending_ += "\r\n";
  if (const int error = WriteAll(fd_, pending_.data(), pending_.size())) {
    // A full disk leaves no torn line behind: the file ends at its last whole line.
    if (regular_ && ::ftruncate(fd_, static_cast<off_t>(goodBytes_)) != 0) {
    }
    return Fail(error);
  }
  goodBytes_ += static_cast<long long>(pending_.size());
  return true;
}

bool DirectLineFile::Finish(bool) {
  if (fd_ < 0 || standardOutput_) {
    fd_ = -1;
    return true;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Fail(errno);
  return true;
}

// ---- ReplacingLineFile -------------------------------------------------------------

ReplacingLineFile::ReplacingLineFile(const std::string& dir, const std::string& name, bool leadingEmptyLine)
    : leadingEmptyLine_(leadingEmptyLine) {
  fs::path folder = dir.empty() ? fs::path(".") : fs::u8path(dir);
  std::error_code error;
  const fs::path absolute = fs::absolute(folder, error);
  if (!error) folder = absolute;
  target_ = (folder.lexically_normal() / fs::u8path(name)).u8string();
}

ReplacingLineFile::~ReplacingLineFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!opened_ && !partial_.empty()) ::unlink(partial_.c_str());
}

bool ReplacingLineFile::Fail(const std::string& path, int errorNumber) {
  error_ = FileReason(path, errorNumber);
  return false;
}

std::vector<std::string> ReplacingLineFile::PartialsBeside(const std::string& target) {
  std::vector<std::string> found;
  const fs::path path = fs::u8path(target);
  const std::string prefix = path.filename().u8string() + ".parcial-";
  std::error_code error;
  for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
      found.push_back(it->path().u8string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool ReplacingLineFile::Prepare() {
  struct stat info {};
  if (::stat(target_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Fail(target_, EISDIR);
  // Kept from earlier readings that did not end whole or were killed: told
  // again, never touched.
  leftBehind_ = PartialsBeside(target_);
  // The new file's name says what it holds until it is put in place.
  std::string name = target_ + ".parcial-XXXXXX";
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) return Fail(fs::u8path(target_).parent_path().u8string(), errno);
  partial_ = name;
  ::fchmod(fd_, FileMode());
  return true;
}

bool ReplacingLineFile::Open() {
  if (fd_ < 0 && !Prepare()) return false;
  opened_ = true;
  kept_ = true;
  keptPath_ = partial_;
  return leadingEmptyLine_ ? Write("") : true;
}

bool ReplacingLineFile::Write(const std::string& line) {
  if (fd_ < 0 || writeFailed_) return Fail(partial_, EBADF);
  pending_.assign(line);
  pending_ += "\r\n";
  if (const int error = WriteAll(fd_, pending_.data(), pending_.size())) {
    // The file keeps its whole lines only.
    writeFailed_ = true;
    if (::ftruncate(fd_, static_cast<off_t>(goodBytes_)) != 0) {
    }
    return Fail(partial_, error);
  }
  goodBytes_ += static_cast<long long>(pending_.size());
  return true;
}

void ReplacingLineFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!partial_.empty()) ::unlink(partial_.c_str());
  partial_.clear();
}

bool ReplacingLineFile::Finish(bool whole) {
  if (!opened_) {  // nothing came to write: the earlier file stays as it was
    Discard();
    return true;
  }
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  // On the disk before it replaces anything.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  const int syncError = errno;
  if (::close(fd) != 0 && error_.empty() && !writeFailed_) {
    writeFailed_ = true;
    return Fail(partial_, errno);
  }
  if (writeFailed_) return false;  // the earlier file is kept; the new one stays beside it
  if (!synced) {
    writeFailed_ = true;
    return Fail(partial_, syncError);
  }
  // A reading that did not end whole never replaces one that may have:
  // it stays beside it under its own name.
  struct stat info {};
  if (!whole && ::lstat(target_.c_str(), &info) == 0) {
    besideEarlier_ = true;
    return true;
  }
  // rename() replaces a link at the target itself, never what it points to.
  if (::rename(partial_.c_str(), target_.c_str()) != 0) return Fail(target_, errno);
  keptPath_ = target_;
  return true;
}

}  // namespace ecf::capture
