#include "capture_tool/capture_engine.h"

#include <cctype>

#include "capture/line_file.h"
#include "capture_tool/capture_messages.h"
#include "commands/clock.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"

namespace tavo {

const char* CaptureFileName(ReadingType type) { return type == ReadingType::ByDates ? "LEITURA.MFD" : "LEITURA.MFR"; }

std::string StartCommand(ReadingType type, const std::string& start, const std::string& end) {
  ecf::capture::ReadingRequest request;
  ecf::capture::ParseReadingRequest(type, start, end, request);
  return request.Command();
}

std::string RangeProblem(ReadingType type, const std::string& start, const std::string& end) {
  ecf::capture::ReadingRequest request;
  std::string problem = ecf::capture::ParseReadingRequest(type, start, end, request);
  if (problem.empty()) return {};
  problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
  return std::string(kBadRangeLead) + problem + ".";
}

std::string CaptureResult::Report() const { return ecf::capture::EndingReport(end, detail, filePath, fileKept, lines); }

CaptureEngine::CaptureEngine(ecf::PrinterLinkBinding& link, CaptureHooks hooks)
    : link_(link), hooks_(std::move(hooks)) {}

void CaptureEngine::AddLine(const std::string& line) {
  if (hooks_.lineAdded) hooks_.lineAdded(line);
}

void CaptureEngine::Note(const std::string& text) {
  result_.notes.push_back(text);
  AddLine(ecf::Cp1252FromUtf8(text));
}

void CaptureEngine::Message(const std::string& text, const std::string& detail) {
  result_.messages.push_back(text);
  if (hooks_.showMessage) hooks_.showMessage(text, detail);
}

CaptureResult CaptureEngine::Run(const CaptureRequest& request) {
  result_ = CaptureResult{};
  interruptRequested_ = false;

  // Nothing goes to the printer that is not a range of its own kind: a
  // text with a "}" or an ESC would be a second command.
  if (const std::string problem = RangeProblem(request.type, request.start, request.end); !problem.empty()) {
    result_.end = Ending::BadRequest;
    Message(problem);
    return result_;
  }
  const std::string command = StartCommand(request.type, request.start, request.end);
  if (link_.OpenLink(request.port, request.timeoutSeconds, 0, 0) != 0) {
    result_.end = Ending::PortNotOpened;
    result_.linkError = link_.LastError();
    Message(ecf::capture::RuleOf(Ending::PortNotOpened).message, result_.linkError);
    return result_;
  }

  ecf::capture::ReplacingLineFile file(request.driveDir, CaptureFileName(request.type), /*leadingEmptyLine=*/true);
  // Readings that did not end whole, kept beside the file: named again at
  // every run until someone looks at them.
  for (const std::string& partial : ecf::capture::ReplacingLineFile::PartialsBeside(file.Target()))
    Note(std::string(kLeftBehindLead) + partial);
  ecf::capture::PrinterReadingLink link(link_);
  ecf::capture::CaptureOptions options;
  options.goOnAfterErrorLine = true;  // an error line is kept and the reading goes on
  options.maxLines = kMaxReadingLines;
  options.maxInterrupts = kMaxInterrupts;
  // An error reply stands in the log as it comes; when it is also written
  // as a line of the file it is not shown a second time.
  std::string errorShown;
  ecf::capture::CaptureHooks hooks;
  hooks.betweenLines = hooks_.processEvents;
  hooks.stopRequested = [this] { return interruptRequested_ || (hooks_.stopRequested && hooks_.stopRequested()); };
  hooks.errorReply = [&](const std::string& text) {
    AddLine(text);
    errorShown = text;
  };
  hooks.lineWritten = [&](const std::string& line) {
    if (errorShown.empty() || line != errorShown) AddLine(line);
    errorShown.clear();
  };

  running_ = true;
  const ecf::capture::CaptureOutcome outcome = ecf::capture::CaptureReading(command, link, file, options, hooks);
  running_ = false;

  result_.end = outcome.ending;
  result_.fileKept = outcome.fileKept;
  result_.filePath = outcome.filePath;
  result_.detail = outcome.detail;
  result_.lines = outcome.lines + (outcome.fileKept ? 1 : 0);  // the leading empty line
  if (result_.end == Ending::Stopped && !interruptRequested_ && hooks_.stopSignalName)
    result_.detail = std::string("sinal ") + hooks_.stopSignalName();

  if (result_.fileKept) {
    AddLine("");
    AddLine("");
    AddLine(kClosingLineLead + ecf::Cp1252FromUtf8(result_.filePath) + kClosingLineTail);
  }
  std::string detail =
      ecf::capture::EndingDetail(result_.end, result_.detail, result_.filePath, result_.fileKept, result_.lines);
  if (file.KeptBesideEarlier()) {
    const std::string earlier = std::string(kEarlierKeptLead) + file.Target() + kEarlierKeptTail;
    Note(earlier);
    detail += " " + earlier;
  }
  if (result_.end != Ending::Whole) Message(ecf::capture::RuleOf(result_.end).message, detail);
  return result_;
}

}  // namespace tavo
