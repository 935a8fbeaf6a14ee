/*
 * Turns how the link says a reply came into an ExchangeResult, judges that result against a step's
 * expectations, and renders it for a step line. ResultOf maps the link's reply status to an
 * outcome. Holds applies the default rule when there are no expectations, or runs Check on each
 * one and stops at the first failure, whose reason lands in `why`. Judge pairs that with
 * ExpectedText, and ShowReply prints the bytes through EncodeRaw, tagged for any outcome other
 * than a whole reply.
 */
#include "script/judge.h"

#include "script/escapes.h"

namespace ecf::script {
namespace {

using Outcome = ExchangeResult::Outcome;

// A frame starts with '.' and has at least one more byte, so reply[1] can be read: ".+0000}" is a
// frame, "+0000}" is not.
bool IsFrame(const std::string& reply) { return reply.size() >= 2 && reply[0] == '.'; }

// Returns "" for Outcome::Reply, so a caller that tests `why` for emptiness treats a whole reply
// as no fault.
std::string NoWholeReply(const ExchangeResult& result) {
  switch (result.outcome) {
    case Outcome::Silent: return "no reply";
    case Outcome::Unterminated: return "the reply did not end with \"}\"";
    case Outcome::Cut: return "the reply was cut after 255 characters";
    case Outcome::LinkError: return "link error: " + result.error;
    case Outcome::Reply: break;
  }
  return {};
}

// False when it does not hold, with why into `why`.
bool Check(const Expectation& e, const ExchangeResult& result, std::string& why) {
  switch (e.kind) {
    case Expectation::Kind::Silent:
      if (result.outcome == Outcome::Silent) return true;
      why = "an answer came";
      return false;
    case Expectation::Kind::Reply:
      // Only silence and link errors fail outright; Cut and Unterminated bytes are still searched.
      if (result.outcome == Outcome::Silent || result.outcome == Outcome::LinkError) {
        why = NoWholeReply(result);
        return false;
      }
      // Searches anywhere in the kept bytes, which are cp1252 as received.
      if (e.regex->Search(result.reply)) return true;
      why = "the reply does not match";
      return false;
    case Expectation::Kind::Status: {
      if (result.outcome != Outcome::Reply) {
        why = NoWholeReply(result);
        return false;
      }
      if (!IsFrame(result.reply)) {
        why = "no reply frame";
        return false;
      }
      // Compares the bytes right after the '.', as many as the status has. substr clamps at the
      // end, so a short reply gives a shorter `found` that cannot match. For example, status
      // "+0000" against ".-0004}" gives found "-0004" and why "got -0004".
      const std::string_view found = std::string_view(result.reply).substr(1, e.status.size());
      if (found == e.status) return true;
      why.assign("got ").append(found);
      return false;
    }
  }
  // Reached only for a kind outside the listed enumerators; such an expectation counts as holding.
  return true;
}

}  // namespace

ExchangeResult ResultOf(LinkReplyStatus status, std::string reply, const std::string& error) {
  ExchangeResult result;
  ResultOf(status, reply, error, result);
  return result;
}

void ResultOf(LinkReplyStatus status, std::string_view reply, const std::string& error, ExchangeResult& result) {
  switch (status) {
    case LinkReplyStatus::Complete: result.outcome = Outcome::Reply; break;
    case LinkReplyStatus::Overlong: result.outcome = Outcome::Cut; break;
    case LinkReplyStatus::Silent: result.outcome = Outcome::Silent; break;
    case LinkReplyStatus::Unterminated: result.outcome = Outcome::Unterminated; break;
    case LinkReplyStatus::Gone:
    case LinkReplyStatus::Failed: result.outcome = Outcome::LinkError; break;
    // An empty reply is Silent without an error and LinkError with one. Bytes without '}' are
    // Unterminated and anything else is Reply: "abc" becomes Unterminated, ".+0000}" becomes
    // Reply. This status never yields Cut.
    case LinkReplyStatus::Unknown:  // a link that cannot tell: judged by the reply itself
      if (reply.empty())
        result.outcome = error.empty() ? Outcome::Silent : Outcome::LinkError;
      else
        result.outcome = reply.find('}') == std::string_view::npos ? Outcome::Unterminated : Outcome::Reply;
      break;
  }
  // The error is kept only for link errors, so a reused result carries no message from an earlier
  // exchange.
  if (result.outcome == Outcome::LinkError)
    result.error = error;
  else
    result.error.clear();
  result.reply.assign(reply.data(), reply.size());
}

Verdict Judge(const std::vector<Expectation>& expectations, const ExchangeResult& result) {
  Verdict verdict;
  // Filled whether or not the expectations hold; "" when there are none.
  verdict.expected = ExpectedText(expectations);
  verdict.ok = Holds(expectations, result, verdict.why);
  return verdict;
}

std::string ExpectedText(const std::vector<Expectation>& expectations) {
  std::string expected;
  for (const Expectation& e : expectations) {
    if (!expected.empty()) expected += ", ";
    expected.append("expect ").append(e.text);
  }
  return expected;
}

bool Holds(const std::vector<Expectation>& expectations, const ExchangeResult& result, std::string& why) {
  // Cleared first because Check writes `why` only on failure, so "" means the result holds.
  why.clear();
  // The default rule needs a whole reply that is a frame whose second byte is not '-': ".-0004}"
  // gives "error reply".
  if (expectations.empty()) {
    if (result.outcome != Outcome::Reply)
      why = NoWholeReply(result);
    else if (!IsFrame(result.reply))
      why = "no reply frame";
    else if (result.reply[1] == '-')
      why = "error reply";
    return why.empty();
  }
  // Every expectation is named; the first that fails says why.
  for (const Expectation& e : expectations)
    if (!Check(e, result, why)) return false;
  return true;
}

std::string ShowReply(const ExchangeResult& result) {
  std::string out;
  ShowReply(result, out);
  return out;
}

void ShowReply(const ExchangeResult& result, std::string& out) {
  out.clear();
  // Silent shows no bytes even if some were kept; the other outcomes append a tag after the
  // escaped bytes.
  switch (result.outcome) {
    case Outcome::Silent: out = "(silent)"; return;
    case Outcome::LinkError:
      if (result.reply.empty()) {
        out = "(link error)";
        return;
      }
      EncodeRaw(result.reply, out);
      out += " (link error)";
      return;
    case Outcome::Unterminated:
      EncodeRaw(result.reply, out);
      out += " (no \"}\")";
      return;
    case Outcome::Cut:
      EncodeRaw(result.reply, out);
      out += " (cut)";
      return;
    case Outcome::Reply: break;
  }
  EncodeRaw(result.reply, out);
}

}  // namespace ecf::script
