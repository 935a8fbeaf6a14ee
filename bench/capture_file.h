// The bench's capture file: named after the day the capture starts
// (DDMMYYYY.KLV, in the current directory) and written a line at a time
// straight to the operating system, so that every line that has arrived is
// in the file even if the program dies in mid-reading.
#pragma once
#include <string>

#include "commands/clock.h"

namespace bench {

// "14122023.KLV" for 14 December 2023.
std::string CaptureFileName(const ecf::DateTime& day);

// True when anything (a file, a folder, a link) already goes by this name.
bool CaptureFileExists(const std::string& path);

class CaptureFileWriter {
 public:
  CaptureFileWriter() = default;
  ~CaptureFileWriter();  // closes a file still open
  CaptureFileWriter(const CaptureFileWriter&) = delete;
  CaptureFileWriter& operator=(const CaptureFileWriter&) = delete;

  // Creates the file, or empties it if it exists. False with Error() set.
  bool Create(const std::string& path);
  // Hands the line and CR LF to the system before it returns; nothing is
  // kept back in the program. False with Error() set.
  bool WriteLine(const std::string& line);
  // False with Error() set when the system reports a failure on closing.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  long LinesWritten() const { return lines_; }
  // The system's reason for the last failure.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(int errorNumber);

  int fd_ = -1;
  std::string path_;
  std::string error_;
  std::string pending_;  // the line with its CR LF, reused from line to line
  long lines_ = 0;
};

}  // namespace bench
