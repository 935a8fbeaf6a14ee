// The printer's front door: the frame of a command, the dispatch to the
// command tables, the lines of a reading in capture form, and the faults.
#include "emulator/printer.h"

#include <algorithm>
#include <map>

#include "commands/command_layouts.h"
#include "emulator/printer_state.h"
#include "emulator/replies.h"

namespace ecf::emu {

namespace {

const std::map<int, CommandDef>& CommandTable() {
  static const std::map<int, CommandDef> table = [] {
    std::map<int, CommandDef> all;
    for (auto group : {SaleCommands, ReadingCommands, ProgrammingCommands, ChequeCommands})
      for (CommandDef& def : group()) all.emplace(def.number, std::move(def));
    return all;
  }();
  return table;
}

bool ParsePositive(const std::string& text, int& out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::stoi(text);
  return out > 0;
}

// Line noise: no ".", no status character where a reply has one, high bytes;
// never XON or XOFF, which a peer with software flow control would swallow.
const char kGarbage[] = "\xff\xfe~#@%&*\x80!?=\xa7\xb0|^";

}  // namespace

const std::vector<FaultMode>& FaultModes() {
  static const std::vector<FaultMode> modes = {
      {"silent", &Faults::silent, nullptr, "nunca responde"},
      {"garbage", &Faults::garbage, nullptr, "responde bytes que não são um quadro de resposta"},
      {"no-brace", &Faults::noBrace, nullptr, "responde sem o \"}\" final"},
      {"overlong", &Faults::overlong, nullptr, "responde 300 caracteres"},
      {"error-at", nullptr, &Faults::errorAtLine, "a linha N de uma leitura é uma resposta de erro"},
      {"drop-at", nullptr, &Faults::dropAtLine, "da linha N de uma leitura em diante não responde"},
  };
  return modes;
}

std::string FaultModeNames() {
  std::string names;
  for (const FaultMode& mode : FaultModes())
    names += (names.empty() ? "" : ", ") + std::string(mode.name) + (mode.line ? "=N" : "");
  return names;
}

bool ParseFault(const std::string& text, Faults& faults) {
  for (const FaultMode& mode : FaultModes()) {
    const std::string name = mode.name;
    if (mode.flag && text == name) {
      faults.*mode.flag = true;
      return true;
    }
    int n = 0;
    if (mode.line && text.rfind(name + "=", 0) == 0 && ParsePositive(text.substr(name.size() + 1), n)) {
      faults.*mode.line = n;
      return true;
    }
  }
  return false;
}

std::string FaultProblem(const std::string& text) {
  return "falha desconhecida '" + text + "' (" + FaultModeNames() + ")";
}

EmulatedPrinter::EmulatedPrinter() : EmulatedPrinter(PrinterOptions{}, Faults{}) {}

EmulatedPrinter::EmulatedPrinter(const Faults& faults) : EmulatedPrinter(PrinterOptions{}, faults) {}

EmulatedPrinter::EmulatedPrinter(const PrinterOptions& options, const Faults& faults)
    : faults_(faults), state_(std::make_unique<State>()) {
  state_->options = options;
  state_->options.reductions = std::clamp(options.reductions, 0, kMaxReductions);
  state_->options.linesPerRecord = std::clamp(options.linesPerRecord, 1, kMaxLinesPerRecord);
  PrefillState(*state_);
}

EmulatedPrinter::~EmulatedPrinter() = default;
EmulatedPrinter::EmulatedPrinter(const EmulatedPrinter& other)
    : faults_(other.faults_),
      received_(other.received_),
      receivedBytes_(other.receivedBytes_),
      state_(std::make_unique<State>(*other.state_)) {}
EmulatedPrinter& EmulatedPrinter::operator=(const EmulatedPrinter& other) {
  if (this != &other) {
    faults_ = other.faults_;
    received_ = other.received_;
    receivedBytes_ = other.receivedBytes_;
    state_ = std::make_unique<State>(*other.state_);
  }
  return *this;
}
EmulatedPrinter::EmulatedPrinter(EmulatedPrinter&&) noexcept = default;
EmulatedPrinter& EmulatedPrinter::operator=(EmulatedPrinter&&) noexcept = default;

const PrinterOptions& EmulatedPrinter::Options() const { return state_->options; }
std::string EmulatedPrinter::Today() const { return state_->Today(); }
std::string EmulatedPrinter::Now() const { return state_->Now(); }
bool EmulatedPrinter::CouponOpen() const { return state_->doc.kind != DocKind::None; }
bool EmulatedPrinter::ReadingRunning() const { return state_->reading.has_value(); }
const std::vector<FiscalRecord>& EmulatedPrinter::FiscalMemory() const { return state_->memory; }

// Past a bound the oldest go in one batch, down to half of both bounds, so
// that the cost of letting go stays small per command.
void EmulatedPrinter::Remember(const std::string& command) {
  received_.push_back(command);
  receivedBytes_ += command.size();
  if (received_.size() <= kReceivedKeptCommands && receivedBytes_ <= kReceivedKeptBytes) return;
  std::size_t drop = 0;
  while (received_.size() - drop > 1 &&
         (received_.size() - drop > kReceivedKeptCommands / 2 || receivedBytes_ > kReceivedKeptBytes / 2))
    receivedBytes_ -= received_[drop++].size();
  received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(drop));
}

std::optional<std::string> EmulatedPrinter::Handle(const std::string& command) {
  Remember(command);
  std::optional<std::string> reply = Answer(command);
  if (!reply || faults_.silent) return std::nullopt;
  return Spoil(std::move(*reply));
}

// The frame is ESC "." NN body "}", with no other "}" in it.
std::optional<std::string> EmulatedPrinter::Answer(const std::string& command) {
  State& s = *state_;
  if (command.size() < 5 || command[0] != '\x1b' || command[1] != '.' || command.find('}') != command.size() - 1)
    return ErrorReply(Err::BadLayout);
  const std::string number = command.substr(2, 2);
  const std::string body = command.substr(4, command.size() - 5);

  if (number == "++") {
    if (!body.empty()) return ErrorReply(Err::BadLayout);
    if (!s.reading) return ErrorReply(Err::NoReading);
    return NextLine();
  }
  if (s.reading) {
    if (number == "41" && body == "N") {  // the reading ends here, and says so
      s.reading.reset();
      return EndOfReadingReply();
    }
    return ErrorReply(Err::ReadingRunning);
  }

  if (!IsDigits(number)) return ErrorReply(Err::UnknownCommand);
  const auto found = CommandTable().find(static_cast<int>(ToNumber(number)));
  const CommandLayout* layout = FindLayout(static_cast<int>(ToNumber(number)));
  if (found == CommandTable().end() || !layout) return ErrorReply(Err::UnknownCommand);
  const CommandDef& def = found->second;

  // A command refused for its layout changes nothing.
  const LayoutMatch match = MatchLayout(*layout, body);
  if (!match.fits) return ErrorReply(Err::BadLayout);
  Fields fields;
  fields.form = match.form;
  fields.body = body;
  for (const CutField& cut : match.fields) {
    if (cut.entry == 0) {
      fields.values.emplace_back(cut.text);
      continue;
    }
    if (fields.entries.size() < static_cast<std::size_t>(cut.entry)) fields.entries.emplace_back();
    fields.entries.back().emplace_back(cut.text);
  }
  // A confirmation waits for the very next command only.
  std::optional<Pending> pending = std::move(s.pending);
  s.pending.reset();
  if (def.number == 41) s.pending = std::move(pending);

  const Outcome out = def.handle(s, fields);
  if (out.startsReading) return NextLine();
  return out.reply;
}

// Positions count every reply of the reading from 1: the first line (the
// reply to the start command) is 1, the "]" reply is the number of lines + 1.
// An error at N replaces line N and the reading goes on; a drop at N
// withholds every reply from N on, and ESC ".41N}" still ends the reading.
std::optional<std::string> EmulatedPrinter::NextLine() {
  State& s = *state_;
  Reading& reading = *s.reading;
  const long position = reading.next + 1;
  if (faults_.dropAtLine > 0 && position >= faults_.dropAtLine) return std::nullopt;
  if (reading.next >= reading.total) {
    s.reading.reset();
    return EndOfReadingReply();
  }
  const std::string line = ReadingLine(s, reading, reading.next);
  ++reading.next;
  if (position == faults_.errorAtLine) return ErrorReply(Err::ReadFault);
  return SuccessReply(SafePayload(line));
}

std::string EmulatedPrinter::Spoil(std::string reply) const {
  if (faults_.garbage) {
    std::string noise;
    for (size_t i = 0; i < std::max<size_t>(reply.size(), 8) - 1; ++i) noise += kGarbage[i % (sizeof kGarbage - 1)];
    reply = noise + "}";
  }
  if (faults_.overlong && reply.size() < kOverlongReplyChars) {
    if (!reply.empty() && reply.back() == '}') reply.pop_back();
    reply.append(kOverlongReplyChars - 1 - reply.size(), 'X');
    reply += '}';
  }
  if (faults_.noBrace && !reply.empty() && reply.back() == '}') reply.pop_back();
  return reply;
}

}  // namespace ecf::emu
