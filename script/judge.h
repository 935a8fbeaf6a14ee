// What came back from one exchange, and whether it is what the step expects.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "protocol/link_binding.h"
#include "script/script.h"

namespace ecf::script {

struct ExchangeResult {
  enum class Outcome {
    Reply,         // a whole reply, up to its "}"
    Cut,           // a reply longer than 255 characters: what is kept is cut, never a whole reply
    Silent,        // nothing within the time-out
    Unterminated,  // bytes without "}" within the time-out
    LinkError,     // the line failed (see error)
  };
  Outcome outcome = Outcome::Reply;
  std::string reply;  // cp1252, as received ("" when nothing came)
  std::string error;  // the link's message for LinkError
};

// What an exchange brought, from how the link says the reply came; `error`
// is the link's words, kept where the line failed.
ExchangeResult ResultOf(LinkReplyStatus status, std::string reply, const std::string& error);
// The same into `out`, in place of what it held, reusing its room.
void ResultOf(LinkReplyStatus status, std::string_view reply, const std::string& error, ExchangeResult& out);

struct Verdict {
  bool ok = false;
  std::string expected;  // the expectation judged ("" for the default rule)
  std::string why;       // when not ok: what was wrong
};

// With no expectations a step passes on a whole reply frame that is no
// error reply; otherwise every expectation must hold. A status expectation
// holds only on a whole reply frame; `expect reply` is judged on whatever
// came, a reply cut or left without "}" included.
Verdict Judge(const std::vector<Expectation>& expectations, const ExchangeResult& result);
// The two halves of a verdict, for a step judged again and again: what it
// expects as the verdict names it ("expect +0000, expect silent"; "" for
// the default rule), and whether the result holds, with why not into `why`
// ("" when it holds).
std::string ExpectedText(const std::vector<Expectation>& expectations);
bool Holds(const std::vector<Expectation>& expectations, const ExchangeResult& result, std::string& why);

// The reply as a line shows it: the bytes in the raw step's escapes, or
// what stood in for them.
std::string ShowReply(const ExchangeResult& result);
// The same, in place of what `out` held, reusing its room.
void ShowReply(const ExchangeResult& result, std::string& out);

}  // namespace ecf::script
