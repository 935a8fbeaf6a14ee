/*
 * Turns a two-digit page number into a help file name, lists the folders to search, and reads the
 * page from the first folder where it passes checks on existence, type, size and readability.
 * ReadHelpFile drives this: for each folder in order it calls ReadOne, and on the first success
 * HelpTextLines turns the bytes into "\n"-joined lines. Each failed path adds "path: reason" to a
 * list joined by "; ", which becomes the error when no folder has the page.
 */
#include "bench/help_files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace bench {
namespace fs = std::filesystem;

std::string HelpFileName(const std::string& number) {
  // Both characters must be '0' to '9', so "5", "053" or "5a" give "", and ReadHelpFile refuses
  // that before touching the disk.
  if (number.size() != 2 || number[0] < '0' || number[0] > '9' || number[1] < '0' || number[1] > '9') return {};
  return "E" + number + ".TXT";
}

std::vector<std::string> HelpFolders(const std::string& programDir) {
  std::vector<std::string> folders = {"."};
  if (programDir.empty()) return folders;
  const fs::path dir(programDir);
  folders.push_back((dir / "help").string());
  // lexically_normal folds the ".." textually, without asking the disk: a program directory
  // /opt/x/bin gives /opt/x/share/... here.
  folders.push_back((dir / ".." / "share" / "talonex" / "help").lexically_normal().string());
  return folders;
}

std::string HelpTextLines(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // CR LF, a lone CR and a lone LF each become one '\n': "a\r\nb\rc\n" gives "a\nb\nc\n", then
    // "a\nb\nc" after the final pop below.
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += '\n';
    } else {
      text += c;
    }
  }
  // The line end of the last line ends it; it does not open another.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

namespace {

// Reads one candidate; false with the reason when it is no readable page.
bool ReadOne(const fs::path& path, std::string& bytes, std::string& reason) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A failed status query is reported with the same message as a missing file.
  if (ec || !fs::exists(status)) {
    reason = std::generic_category().message(ENOENT);
    return false;
  }
  if (!fs::is_regular_file(status)) {
    reason = "not a file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  // The size is checked before opening, so an oversized page is never read into memory.
  if (size > kHelpFileMaxBytes) {
    reason = "larger than " + std::to_string(kHelpFileMaxBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // When the failed open left errno at zero, the access-denied message stands in as the reason.
    reason = std::generic_category().message(errno ? errno : EACCES);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    reason = std::generic_category().message(EIO);
    return false;
  }
  return true;
}

}  // namespace

HelpFile ReadHelpFile(const std::string& name, const std::vector<std::string>& folders) {
  HelpFile file;
  if (name.empty()) {
    file.error = "no help page for this number";
    return file;
  }
  std::string reasons;
  for (const std::string& folder : folders) {
    const fs::path path = fs::path(folder) / name;
    std::string bytes, reason;
    if (ReadOne(path, bytes, reason)) {
      file.found = true;
      file.path = path.string();
      file.text = HelpTextLines(bytes);
      return file;
    }
    if (!reasons.empty()) reasons += "; ";
    reasons += path.string() + ": " + reason;
  }
  // Only an empty folder list leaves reasons empty, since every tried path appends one.
  file.error = reasons.empty() ? "no folder to look in" : reasons;
  return file;
}

}  // namespace bench
