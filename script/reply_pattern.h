// The regular expression of `expect reply`, matched on the reply's cp1252
// bytes. Matching takes time in proportion to the reply whatever the
// expression (no backtracking): a pattern like "(a+)+b" cannot hang a run,
// and a deeply nested one cannot overflow the stack. The syntax is the
// usual one (classes, repetition, alternation, anchors, \xNN); what only a
// backtracking matcher can do (back-references, look-around) is refused as
// a script error.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace ecf::script {

// Longest pattern a script may give, in bytes.
constexpr std::size_t kMaxPatternBytes = 4096;

class ReplyPattern {
 public:
  // The pattern is UTF-8 as the script holds it; null with `error` set
  // when it cannot be used.
  static std::shared_ptr<const ReplyPattern> Compile(std::string_view utf8, std::string& error);
  ~ReplyPattern();

  // True when the pattern matches somewhere in `reply` (cp1252).
  bool Search(std::string_view reply) const;

 private:
  ReplyPattern() = default;
  std::unique_ptr<re2::RE2> compiled_;
};

}  // namespace ecf::script
