// The files of a run of scripts: a script read with a bound, and the outputs
// a run writes checked against its inputs and put in place whole.
#pragma once
#include <string>
#include <vector>

namespace ecf::script {

// Largest script read: a bound for a device or a pipe that never ends.
constexpr std::size_t kMaxScriptBytes = 64 << 20;

// The file's bytes, read at the size it tells (or to its end, for a pipe),
// at most kMaxScriptBytes of them: "" or why not.
std::string ReadScriptFile(const std::string& path, std::string& text);

// A regular file's bytes, at most `most` of them, for a window that must
// never wait: a pipe, a device or a folder is refused before any read (it
// could block for ever). "" or why not.
std::string ReadRegularFile(const std::string& path, std::size_t most, std::string& text);

// What stays the same for one file whatever name it is given; "" when
// there is no such file.
std::string FileIdentity(const std::string& path);

// Why a run may not write to `path` while it reads `scripts`: it is one of
// them (by any name), or what stands there is no regular file. "" when it may.
std::string OutputRefusal(const std::string& path, const std::vector<std::string>& scripts);

// Writes `text` to a new file beside `path` and puts it in place with one
// rename, so that a run killed in the middle leaves the earlier file, never
// an empty or half one. With `probeOnly`, only tries that the folder takes
// a new file. "" or why not.
std::string ReplaceWhole(const std::string& path, const std::string& text, bool probeOnly = false);

}  // namespace ecf::script
