/*
 * Implements the client's telnet state machine for a serial port server. Start opens negotiation,
 * Receive splits server bytes into data and telnet commands, and Command answers option verbs.
 * When COM-PORT-OPTION turns to Yes, Command calls SetUp, which sends the line set-up as
 * subnegotiations built by Request; Subnegotiation then records the server's answers in granted_,
 * answered_ and the flags the accessors read. The parse state (state_, verb_, sb_) lives in the
 * object, so a command split between two Receive calls is finished by the next one. Everything
 * owed to the server is only appended to the caller's `out`.
 */
#include "netport/com_port_session.h"

#include <cstring>

namespace ecf::netport {
namespace {

using namespace telnet;

// Appends one three-byte telnet command, such as IAC WILL option.
void Put(std::string& out, unsigned char a, unsigned char b, unsigned char c) {
  out.push_back(static_cast<char>(a));
  out.push_back(static_cast<char>(b));
  out.push_back(static_cast<char>(c));
}

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace

ComPortSession::ComPortSession(LineSettings wanted) : wanted_(wanted) {}

// Options we enable on our side when the server sends DO; COM-PORT-OPTION is in this list but not
// in TheyTake, so only we take it.
bool ComPortSession::WeTake(unsigned char option) const {
  return option == kBinary || option == kSuppressGoAhead || option == kComPortOption;
}

bool ComPortSession::TheyTake(unsigned char option) const { return option == kBinary || option == kSuppressGoAhead; }

// Each option is marked WantYes before it is asked for, so the server's agreeing DO or WILL is
// taken by Command as an answer and gets no reply of its own.
void ComPortSession::Start(std::string& out) {
  for (unsigned char option : {kBinary, kSuppressGoAhead}) {
    us_[option] = Q::WantYes;
    Put(out, kIac, kWill, option);
    them_[option] = Q::WantYes;
    Put(out, kIac, kDo, option);
  }
  us_[kComPortOption] = Q::WantYes;
  Put(out, kIac, kWill, kComPortOption);
}

// WantYes means our WILL is unanswered; No can only come from a DONT, so it reads as refused.
ComPortSession::Option ComPortSession::ComPort() const {
  switch (us_[kComPortOption]) {
    case Q::Yes: return Option::Agreed;
    case Q::WantYes: return Option::Pending;
    case Q::No: break;
  }
  return Option::Refused;
}

// Copies each run up to and including a 0xFF, then adds a second 0xFF; "A\xFFB" gives to = 2,
// appends "A\xFF", pushes "\xFF", then appends "B", so the result is "A\xFF\xFFB".
void ComPortSession::AppendData(std::string_view bytes, std::string& out) {
  for (std::size_t from = 0; from < bytes.size();) {
    const void* iac = std::memchr(bytes.data() + from, kIac, bytes.size() - from);
    const std::size_t to =
        iac ? static_cast<std::size_t>(static_cast<const char*>(iac) - bytes.data()) + 1 : bytes.size();
    out.append(bytes.data() + from, to - from);
    if (iac) out.push_back(static_cast<char>(kIac));
    from = to;
  }
}

// kept never passes i and the copy uses memmove, so `data` may be the same buffer as `bytes`.
std::size_t ComPortSession::Receive(const char* bytes, std::size_t size, char* data, std::string& out) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < size;) {
    if (state_ == State::Data) {
      // Plain data up to the next IAC in one copy: the usual case.
      const void* iac = std::memchr(bytes + i, kIac, size - i);
      const std::size_t end = iac ? static_cast<std::size_t>(static_cast<const char*>(iac) - bytes) : size;
      std::memmove(data + kept, bytes + i, end - i);
      kept += end - i;
      i = end;
      // The IAC itself is consumed, not copied; if it was the last byte, state_ stays Iac and the
      // next call continues from there.
      if (i < size) {
        state_ = State::Iac;
        ++i;
      }
      continue;
    }
    const unsigned char c = Byte(bytes[i++]);
    switch (state_) {
      // Data is handled by the block above, so this case only completes the switch.
      case State::Data: break;
      case State::Iac:
        // IAC IAC is one escaped 0xFF data byte.
        if (c == kIac) {
          data[kept++] = static_cast<char>(kIac);
          state_ = State::Data;
        } else if (c == kWill || c == kWont || c == kDo || c == kDont) {
          verb_ = c;
          state_ = State::Verb;
        } else if (c == kSb) {
          state_ = State::SbOption;
        } else {
          // NOP, data mark, go ahead, a stray SE and the rest: nothing to do.
          serverSpoke_ = true;
          state_ = State::Data;
        }
        break;
      case State::Verb:
        // The state returns to Data before Command runs, because the byte after the verb is the
        // whole option.
        state_ = State::Data;
        Command(verb_, c, out);
        break;
      case State::SbOption:
        // Each SB starts from an empty buffer and clears the overlong flag left by an earlier one.
        sbOption_ = c;
        sb_.clear();
        sbOverlong_ = false;
        state_ = State::Sb;
        break;
      case State::Sb:
        if (c == kIac) {
          state_ = State::SbIac;
        } else if (sb_.size() < kMaxSubnegotiation) {
          sb_.push_back(static_cast<char>(c));
        } else {
          // Bytes past kMaxSubnegotiation only set the flag, so at SE the whole subnegotiation is
          // ignored rather than acted on cut short.
          sbOverlong_ = true;
        }
        break;
      case State::SbIac:
        if (c == kIac) {
          if (sb_.size() < kMaxSubnegotiation)
            sb_.push_back(static_cast<char>(kIac));
          else
            sbOverlong_ = true;
          state_ = State::Sb;
        } else if (c == kSe) {
          state_ = State::Data;
          serverSpoke_ = true;
          if (!sbOverlong_) Subnegotiation(out);
        } else {
          // A command inside a subnegotiation ends it unfinished: the
          // subnegotiation is dropped and the command taken as it stands,
          // so that a server that never sends SE cannot swallow the data.
          state_ = State::Iac;
          // Stepping back lets the byte after IAC be read again in the Iac state, so IAC WILL, for
          // example, is handled as a verb.
          --i;
        }
        break;
    }
  }
  return kept;
}

void ComPortSession::Command(unsigned char verb, unsigned char option, std::string& out) {
  serverSpoke_ = true;
  // The state before the verb is kept so that SetUp runs only on the change to Yes, not on a
  // repeated DO.
  const bool comPortBefore = us_[kComPortOption] == Q::Yes;
  switch (verb) {
    case kWill:  // they offer to take the option, or agree to our DO
      // A WILL for an option already Yes changes nothing and is not answered, so two ends cannot
      // loop.
      if (them_[option] == Q::WantYes) {
        them_[option] = Q::Yes;
      } else if (them_[option] == Q::No) {
        if (TheyTake(option)) {
          them_[option] = Q::Yes;
          Put(out, kIac, kDo, option);
        } else {
          Put(out, kIac, kDont, option);
        }
      }
      break;
    case kWont:  // they refuse our DO, or stop the option
      // Only an enabled option needs its WONT acknowledged; a WONT answering our pending DO is the
      // refusal itself and gets no reply.
      if (them_[option] == Q::Yes) Put(out, kIac, kDont, option);
      them_[option] = Q::No;
      break;
    case kDo:  // they ask us to take the option, or agree to our WILL
      if (us_[option] == Q::WantYes) {
        us_[option] = Q::Yes;
      } else if (us_[option] == Q::No) {
        if (WeTake(option)) {
          us_[option] = Q::Yes;
          Put(out, kIac, kWill, option);
        } else {
          Put(out, kIac, kWont, option);
        }
      }
      break;
    case kDont:  // they refuse our WILL, or ask us to stop
      if (us_[option] == Q::Yes) Put(out, kIac, kWont, option);
      us_[option] = Q::No;
      break;
    default: break;
  }
  if (!comPortBefore && us_[kComPortOption] == Q::Yes) SetUp(out);
}

void ComPortSession::Request(unsigned char command, std::string_view value, std::string& out) {
  // Frames IAC SB COM-PORT-OPTION, the command code, the escaped value, then IAC SE.
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(kSb));
  out.push_back(static_cast<char>(kComPortOption));
  out.push_back(static_cast<char>(command));
  AppendData(value, out);  // a value byte 0xFF is doubled inside a subnegotiation too
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(kSe));
}

void ComPortSession::SetUp(std::string& out) {
  if (setUpSent_) return;  // agreed once; a later agreement sets nothing again
  setUpSent_ = true;
  // The baud rate goes out most significant byte first: 9600 is 0x00002580, so the bytes are 00 00
  // 25 80.
  const char baud[4] = {static_cast<char>(wanted_.baud >> 24), static_cast<char>(wanted_.baud >> 16),
                        static_cast<char>(wanted_.baud >> 8), static_cast<char>(wanted_.baud)};
  const auto one = [](unsigned char value) { return std::string(1, static_cast<char>(value)); };
  using namespace rfc2217;
  Request(kSetBaudRate, std::string_view(baud, 4), out);
  Request(kSetDataSize, one(wanted_.dataBits), out);
  Request(kSetParity, one(wanted_.parity), out);
  Request(kSetStopSize, one(wanted_.stopBits), out);
  // flowAsked_ records what the set-up asked for, so RequestFlowControl resends only when the wish
  // differs.
  flowAsked_ = xonXoffWanted_;
  Request(kSetControl, one(xonXoffWanted_ ? kXonXoffFlowControl : kNoFlowControl), out);
  // DTR ON is a second SET-CONTROL, sent after the flow-control one; the purge comes last so that
  // its answer closes the set-up.
  Request(kSetControl, one(kDtrOn), out);
  Request(kSetModemStateMask, one(kDsr | kDeltaDsr), out);
  Request(kPurgeData, one(kPurgeBoth), out);
}

void ComPortSession::RequestFlowControl(bool xonXoff, std::string& out) {
  // The wish is stored even when nothing can be sent yet, so a later SetUp uses it.
  xonXoffWanted_ = xonXoff;
  if (!setUpSent_ || ComPort() != Option::Agreed || flowAsked_ == xonXoff) return;
  flowAsked_ = xonXoff;
  using namespace rfc2217;
  Request(kSetControl, std::string(1, static_cast<char>(xonXoff ? kXonXoffFlowControl : kNoFlowControl)), out);
}

void ComPortSession::Subnegotiation(std::string& out) {
  // Only the COM-PORT option, and only once it is agreed.
  if (sbOption_ != kComPortOption || us_[kComPortOption] != Q::Yes || sb_.empty()) return;
  using namespace rfc2217;
  const unsigned char code = Byte(sb_[0]);
  const std::string_view value = std::string_view(sb_).substr(1);
  const auto first = [&value]() { return Byte(value[0]); };
  // A signature answer with an empty value is the server asking for ours; any other value is the
  // server's own signature.
  if (code == kSignature + kAnswer) {
    if (value.empty()) {
      Request(kSignature, kSignatureText, out);  // the server asks for ours
    } else {
      signature_.assign(value);
    }
    return;
  }
  // Suspend and resume carry no value, so they are handled before the empty-value check that
  // guards every call to first().
  if (code == kFlowControlSuspend + kAnswer || code == kFlowControlResume + kAnswer) {
    suspended_ = code == kFlowControlSuspend + kAnswer;
    return;
  }
  if (value.empty()) return;
  switch (code) {
    case kSetBaudRate + kAnswer:
      // Only a four-byte value counts, reassembled most significant byte first.
      if (value.size() == 4) {
        granted_.baud = (std::uint32_t{first()} << 24) | (std::uint32_t{Byte(value[1])} << 16) |
                        (std::uint32_t{Byte(value[2])} << 8) | Byte(value[3]);
        // Bits 1, 2, 4 and 8 mark baud, data size, parity and stop size; all four make
        // kAllSettings.
        answered_ |= 1;
      }
      break;
    case kSetDataSize + kAnswer:
      granted_.dataBits = first();
      answered_ |= 2;
      break;
    case kSetParity + kAnswer:
      granted_.parity = first();
      answered_ |= 4;
      break;
    case kSetStopSize + kAnswer:
      granted_.stopBits = first();
      answered_ |= 8;
      break;
    case kSetControl + kAnswer:
      // A SET-CONTROL answer concerns either DTR or flow control; any other value leaves both
      // unchanged.
      if (first() == kDtrOn) dtrOn_ = true;
      if (first() == kDtrOff) dtrOn_ = false;
      if (first() == kNoFlowControl || first() == kXonXoffFlowControl) flowAnswer_ = first() == kXonXoffFlowControl;
      break;
    case kNotifyModemState + kAnswer: modemState_ = first(); break;
    case kPurgeData + kAnswer:
      // A purge answer counts as the end of the set-up only once our set-up has been sent.
      if (setUpSent_) setUpAnswered_ = true;
      break;
    default: break;  // line state, the masks' answers: nothing to keep
  }
}

}  // namespace ecf::netport
