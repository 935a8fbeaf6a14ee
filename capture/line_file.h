// The two capture files on disk.
//
// DirectLineFile writes straight into its file (the bench's day file, the
// output of `ecfctl capture`), one write() per line, so every line that has
// arrived is in the file even if the program dies in mid-reading.
//
// ReplacingLineFile (the capture tool's LEITURA.MFR / .MFD) writes the lines
// as they arrive into a new file beside the target, named so that it says
// what it is, and puts it in place at the end with one rename(): an earlier
// file is replaced only by a whole reading, every line of it written. When
// the reading did not end whole, a line cannot be written, or the rename
// fails, the new file stays under its own name and the earlier file is left
// as it was.
//
// Neither ever writes through a symbolic link planted at the output path:
// the direct file refuses it, the replacing file replaces the link itself.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "capture/line_sink.h"

namespace ecf::capture {

// The reason for a failure: "PATH: the system's words".
std::string FileReason(const std::string& path, int errorNumber);

class DirectLineFile : public LineSink {
 public:
  explicit DirectLineFile(std::string path) : path_(std::move(path)) {}
  // Standard output: nothing to prepare or create.
  static DirectLineFile StandardOutput();
  ~DirectLineFile() override;
  DirectLineFile(DirectLineFile&&) noexcept;
  DirectLineFile(const DirectLineFile&) = delete;
  DirectLineFile& operator=(const DirectLineFile&) = delete;

  // Why a capture may not write to `path` ("" when it may): a symbolic
  // link, a folder, or anything else that is no regular file (a pipe, a
  // device) stands there. Checked before anything is sent.
  static std::string Refusal(const std::string& path);

  bool Prepare() override;  // refuses what Refusal refuses
  bool Open() override;     // creates the file, or empties it
  bool Write(const std::string& line) override;
  bool Finish(bool whole) override;
  std::string Error() const override { return error_; }
  std::string Path() const override { return path_; }
  bool Kept() const override { return opened_; }

 private:
  bool Fail(int errorNumber);

  static constexpr int kNotRegular = -1;  // Fail's own reason: no regular file

  std::string path_;
  bool standardOutput_ = false;
  bool regular_ = false;  // a regular file, which a failed write is cut back in
  int fd_ = -1;
  bool opened_ = false;
  long long goodBytes_ = 0;  // the file's length up to its last whole line
  std::string error_;
  std::string pending_;  // the line with its CR LF, reused from line to line
};

class ReplacingLineFile : public LineSink {
 public:
  // `dir` is where the file goes ("" = the current directory); the file
  // starts with one empty line when `leadingEmptyLine`.
  ReplacingLineFile(const std::string& dir, const std::string& name, bool leadingEmptyLine);
  ~ReplacingLineFile() override;
  ReplacingLineFile(const ReplacingLineFile&) = delete;
  ReplacingLineFile& operator=(const ReplacingLineFile&) = delete;

  // The folder must exist and take a new file, and the target must not be
  // a folder: checked by creating the new file, before anything is sent.
  bool Prepare() override;
  bool Open() override;
  bool Write(const std::string& line) override;
  bool Finish(bool whole) override;
  std::string Error() const override { return error_; }
  std::string Path() const override { return kept_ ? keptPath_ : target_; }
  bool Kept() const override { return kept_; }
  // The target's full path.
  const std::string& Target() const { return target_; }
  // The lines stayed beside an earlier file at the target, which is as it was.
  bool KeptBesideEarlier() const { return besideEarlier_; }
  // New files of earlier readings found beside the target by Prepare.
  const std::vector<std::string>& LeftBehind() const { return leftBehind_; }
  // The new files of readings that did not end whole found beside `target`.
  static std::vector<std::string> PartialsBeside(const std::string& target);
  // The new file while it is written (empty before Prepare).
  const std::string& Partial() const { return partial_; }

 private:
  bool Fail(const std::string& path, int errorNumber);
  void Discard();

  std::string target_;
  std::string partial_;
  std::string keptPath_;
  bool leadingEmptyLine_;
  int fd_ = -1;
  bool opened_ = false;
  bool writeFailed_ = false;
  bool kept_ = false;
  bool besideEarlier_ = false;
  std::vector<std::string> leftBehind_;
  long long goodBytes_ = 0;  // the file's length up to its last whole line
  std::string error_;
  std::string pending_;
};

}  // namespace ecf::capture
