#include "bench/capture_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace bench {
namespace {

#ifdef _WIN32
int OpenForWriting(const char* path) {
  return ::_open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size) { return ::_write(fd, data, static_cast<unsigned>(size)); }
int CloseFile(int fd) { return ::_close(fd); }
#else
int OpenForWriting(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }
long WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int CloseFile(int fd) { return ::close(fd); }
#endif

}  // namespace

std::string CaptureFileName(const ecf::DateTime& day) {
  char name[32];
  std::snprintf(name, sizeof name, "%02d%02d%04d.KLV", day.day % 100, day.month % 100, day.year % 10000);
  return name;
}

bool CaptureFileExists(const std::string& path) {
#ifdef _WIN32
  struct _stat info;
  return ::_stat(path.c_str(), &info) == 0;
#else
  struct stat info;
  // lstat: a dangling link has the name too, and opening would follow it.
  return ::lstat(path.c_str(), &info) == 0;
#endif
}

CaptureFileWriter::~CaptureFileWriter() {
  if (fd_ >= 0) CloseFile(fd_);
}

bool CaptureFileWriter::Fail(int errorNumber) {
  error_ = std::generic_category().message(errorNumber);
  return false;
}

bool CaptureFileWriter::Create(const std::string& path) {
  if (fd_ >= 0) Close();
  path_ = path;
  lines_ = 0;
  error_.clear();
  fd_ = OpenForWriting(path.c_str());
  if (fd_ < 0) return Fail(errno);
  return true;
}

bool CaptureFileWriter::WriteLine(const std::string& line) {
  if (fd_ < 0) return Fail(EBADF);
  pending_.assign(line);
  pending_ += "\r\n";
  const char* data = pending_.data();
  std::size_t left = pending_.size();
  while (left > 0) {
    const long written = WriteSome(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (written == 0) return Fail(EIO);
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  ++lines_;
  return true;
}

bool CaptureFileWriter::Close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  if (CloseFile(fd) != 0) return Fail(errno);
  return true;
}

}  // namespace bench
