// Finding and reading the help pages E00.TXT ... E77.TXT: plain text in
// cp1252, one line per text line. They are looked for in the current
// directory first, then beside the program's installed data, so that the
// bench finds its pages wherever it is started from.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// A help page larger than this is not a help page; it is refused rather
// than loaded into the window.
constexpr std::size_t kHelpFileMaxBytes = 1 << 20;

// "E" + number + ".TXT" ("53" gives "E53.TXT"); "" unless the number is
// two digits, so that nothing but a page name is ever opened.
std::string HelpFileName(const std::string& number);

// The folders to look in, in order: the current directory ("."), then
// <programDir>/help and <programDir>/../share/talonex/help. Without a
// program directory, the current directory alone.
std::vector<std::string> HelpFolders(const std::string& programDir);

struct HelpFile {
  bool found = false;
  std::string path;   // the file read
  std::string text;   // its lines joined by "\n" (CR LF, LF and CR all end a line), no final line end
  std::string error;  // why no page could be read, when not found
};

// Reads `name` from the first folder that has it readable.
HelpFile ReadHelpFile(const std::string& name, const std::vector<std::string>& folders);

// Text lines of a help file's bytes, joined by "\n".
std::string HelpTextLines(const std::string& bytes);

}  // namespace bench
