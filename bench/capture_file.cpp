#include "bench/capture_file.h"

#include <cstdio>

#include <sys/stat.h>

namespace bench {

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
  // lstat: a dangling link has the name too.
  return ::lstat(path.c_str(), &info) == 0;
#endif
}

}  // namespace bench
