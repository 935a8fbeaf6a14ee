#include "script/judge.h"

#include "script/escapes.h"

namespace ecf::script {
namespace {

using Outcome = ExchangeResult::Outcome;

bool IsFrame(const std::string& reply) { return reply.size() >= 2 && reply[0] == '.'; }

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

// "" when it holds, else why not.
std::string Check(const Expectation& e, const ExchangeResult& result) {
  switch (e.kind) {
    case Expectation::Kind::Silent: return result.outcome == Outcome::Silent ? "" : "an answer came";
    case Expectation::Kind::Reply:
      if (result.outcome == Outcome::Silent || result.outcome == Outcome::LinkError) return NoWholeReply(result);
      return e.regex->Search(result.reply) ? "" : "the reply does not match";
    case Expectation::Kind::Status: {
      if (result.outcome != Outcome::Reply) return NoWholeReply(result);
      if (!IsFrame(result.reply)) return "no reply frame";
      const std::string found = result.reply.substr(1, e.status.size());
      return found == e.status ? "" : "got " + found;
    }
  }
  return {};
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
    case LinkReplyStatus::Unknown:  // a link that cannot tell: judged by the reply itself
      if (reply.empty())
        result.outcome = error.empty() ? Outcome::Silent : Outcome::LinkError;
      else
        result.outcome = reply.find('}') == std::string_view::npos ? Outcome::Unterminated : Outcome::Reply;
      break;
  }
  if (result.outcome == Outcome::LinkError)
    result.error = error;
  else
    result.error.clear();
  result.reply.assign(reply.data(), reply.size());
}

Verdict Judge(const std::vector<Expectation>& expectations, const ExchangeResult& result) {
  Verdict verdict;
  if (expectations.empty()) {
    if (result.outcome != Outcome::Reply)
      verdict.why = NoWholeReply(result);
    else if (!IsFrame(result.reply))
      verdict.why = "no reply frame";
    else if (result.reply[1] == '-')
      verdict.why = "error reply";
    verdict.ok = verdict.why.empty();
    return verdict;
  }
  for (const Expectation& e : expectations) {
    if (!verdict.expected.empty()) verdict.expected += ", ";
    verdict.expected += "expect " + e.text;
    if (verdict.why.empty()) verdict.why = Check(e, result);
  }
  verdict.ok = verdict.why.empty();
  return verdict;
}

std::string ShowReply(const ExchangeResult& result) {
  std::string out;
  ShowReply(result, out);
  return out;
}

void ShowReply(const ExchangeResult& result, std::string& out) {
  out.clear();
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
