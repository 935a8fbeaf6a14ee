// Where a capture's lines go, each as the bytes received (cp1252) ending in
// CR LF. The capture calls Prepare before it sends anything, Open when the
// printer has accepted the reading, Write once per line, and Finish at the
// end, whatever the ending.
#pragma once
#include <string>

namespace ecf::capture {

class LineSink {
 public:
  virtual ~LineSink() = default;
  // Before anything is sent: false (with Error()) refuses the capture.
  virtual bool Prepare() { return true; }
  virtual bool Open() = 0;
  virtual bool Write(const std::string& line) = 0;
  // Closes the file and, where the sink replaces files, puts it in place.
  // `whole`: the printer ended the reading itself.
  virtual bool Finish(bool whole) = 0;
  // The system's reason for the last failure, with the file's name.
  virtual std::string Error() const = 0;
  // Where the lines are: the file's full path once Finish has run (or where
  // what was written was kept after a failure).
  virtual std::string Path() const = 0;
  // A file holds what was written (after Open).
  virtual bool Kept() const = 0;
};

}  // namespace ecf::capture
