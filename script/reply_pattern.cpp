/*
 * Compiles a script's UTF-8 pattern into an RE2 matcher over cp1252 bytes and searches replies
 * with it. Compile refuses over-long patterns before RE2 sees them, converts the pattern to cp1252
 * so it lines up with the reply bytes, and returns null with RE2's message when compilation fails.
 */
#include "script/reply_pattern.h"

#include <re2/re2.h>

#include "protocol/text_cp1252.h"

namespace ecf::script {
namespace {

// Memory the matcher may take for one pattern.
constexpr int64_t kMaxPatternMemory = 8 << 20;

}  // namespace

ReplyPattern::~ReplyPattern() = default;

std::shared_ptr<const ReplyPattern> ReplyPattern::Compile(std::string_view utf8, std::string& error) {
  if (utf8.size() > kMaxPatternBytes) {
    error = "the regular expression is longer than " + std::to_string(kMaxPatternBytes) + " bytes";
    return nullptr;
  }
  RE2::Options options;
  // One character a byte, as the reply is cp1252.
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  options.set_max_mem(kMaxPatternMemory);
  // Search only asks whether a match exists, so no groups are captured.
  options.set_never_capture(true);
  // Uses new because the constructor is private, which rules out make_shared.
  std::shared_ptr<ReplyPattern> pattern(new ReplyPattern);
  const std::string bytes = Cp1252FromUtf8(utf8);
  pattern->compiled_ = std::make_unique<RE2>(re2::StringPiece(bytes.data(), bytes.size()), options);
  if (!pattern->compiled_->ok()) {
    error = pattern->compiled_->error();
    return nullptr;
  }
  return pattern;
}

bool ReplyPattern::Search(std::string_view reply) const {
  // A partial match, found anywhere in the reply.
  return RE2::PartialMatch(re2::StringPiece(reply.data(), reply.size()), *compiled_);
}

}  // namespace ecf::script
