#include "capture_tool/capture_engine.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "capture_tool/capture_file.h"
#include "capture_tool/capture_messages.h"
#include "commands/selection.h"
#include "protocol/text_cp1252.h"

namespace tavo {

const char* CaptureFileName(ReadingType type) {
  return type == ReadingType::ByDates ? "LEITURA.MFD" : "LEITURA.MFR";
}

std::string StartCommand(ReadingType type, const std::string& start, const std::string& end) {
  return ecf::ToolCaptureCommand(static_cast<int>(type), start, end);
}

std::string CaptureFilePath(const std::string& driveDir, ReadingType type) {
  namespace fs = std::filesystem;
  fs::path dir = driveDir.empty() ? fs::path(".") : fs::u8path(driveDir);
  std::error_code error;
  fs::path absolute = fs::absolute(dir, error);
  if (!error) dir = absolute;
  return (dir.lexically_normal() / CaptureFileName(type)).u8string();
}

namespace {

// The printer's own words, without the three spaces of the parsed reply.
std::string TrimmedLeft(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

CaptureEngine::CaptureEngine(ecf::PrinterLinkBinding& link, CaptureHooks hooks)
    : link_(link), hooks_(std::move(hooks)) {}

void CaptureEngine::AddLine(const std::string& line) {
  result_.log.push_back(line);
  if (hooks_.lineAdded) hooks_.lineAdded(line);
}

void CaptureEngine::Message(const std::string& text, const std::string& detail) {
  result_.messages.push_back(text);
  if (hooks_.showMessage) hooks_.showMessage(text, detail);
}

void CaptureEngine::SendOnly(const std::string& command) {
  // Every command this engine builds fits; the copy is bounded all the same.
  const std::size_t n = std::min(command.size(), ecf::kCommandBufferChars);
  std::memcpy(commandBuffer_.data(), command.data(), n);
  commandBuffer_[n] = '\0';
  link_.SendCommand(commandBuffer_.data());
}

CaptureEngine::Reply CaptureEngine::Exchange(const std::string& command) {
  SendOnly(command);
  replyBuffer_.fill('\0');
  link_.ReceiveReply(replyBuffer_.data(), static_cast<std::int32_t>(ecf::kReplyMaxChars));
  replyBuffer_.back() = '\0';  // whatever the link did, the text ends inside the buffer
  const std::size_t length = static_cast<std::size_t>(
      std::find(replyBuffer_.begin(), replyBuffer_.end(), '\0') - replyBuffer_.begin());
  Reply reply;
  // After its time-out the link leaves an empty text, or the bytes that came
  // without their "}" and a reason in LastError(): either way no reply.
  const std::string failure = link_.LastError();
  reply.answered = length > 0 && failure.empty();
  if (!reply.answered) result_.linkError = failure;
  reply.parsed = ecf::ParseReply(std::string_view(replyBuffer_.data(), length));
  return reply;
}

CaptureResult CaptureEngine::Run(const CaptureRequest& request) {
  result_ = CaptureResult{};
  result_.log.push_back("");  // the log holds one empty line from the start
  interruptRequested_ = false;

  const std::string command = StartCommand(request.type, request.start, request.end);
  if (!ecf::FitsCommandBuffer(command)) {
    result_.end = CaptureEnd::RangeTooLong;
    Message(kRangeTooLongMessage);
    return result_;
  }
  if (link_.OpenLink(request.port, request.timeoutSeconds, 0, 0) != 0) {
    result_.end = CaptureEnd::PortNotOpened;
    result_.linkError = link_.LastError();
    Message(kPortErrorMessage, result_.linkError);
    return result_;
  }

  running_ = true;
  const Reply first = Exchange(command);
  if (!first.answered) {
    SendOnly(ecf::InterruptCommand());
    running_ = false;
    result_.end = CaptureEnd::NoAnswer;
    Message(kNoAnswerMessage, result_.linkError);
    return result_;
  }
  AddLine(first.parsed.text);
  if (first.parsed.kind == ecf::ReplyClass::Error) {
    SendOnly(ecf::InterruptCommand());  // its reply is not fetched
    running_ = false;
    result_.end = CaptureEnd::StartRefused;
    Message(kPrinterErrorMessage, ecf::Utf8FromCp1252(TrimmedLeft(first.parsed.text)));
    return result_;
  }
  interruptRequested_ = false;

  int interruptsSent = 0;
  std::size_t readingLines = 0;
  result_.end = CaptureEnd::Completed;
  for (;;) {
    if (hooks_.processEvents) hooks_.processEvents();
    const bool interrupting = interruptRequested_;
    if (interrupting) ++interruptsSent;
    const Reply reply = Exchange(interrupting ? ecf::InterruptCommand() : ecf::NextLineCommand());
    if (!reply.answered) {
      if (!interrupting) SendOnly(ecf::InterruptCommand());
      result_.end = CaptureEnd::StoppedAnswering;
      break;
    }
    if (reply.parsed.kind == ecf::ReplyClass::EndOfReading) break;
    AddLine(reply.parsed.text);  // an error reply too, once
    if (interrupting && interruptsSent >= kMaxInterrupts) break;  // the printer does not confirm; stop asking
    if (++readingLines >= kMaxReadingLines) {
      SendOnly(ecf::InterruptCommand());
      result_.end = CaptureEnd::TooManyLines;
      break;
    }
  }
  running_ = false;
  result_.interruptRequested = interruptRequested_;
  SaveAndClose(request);
  return result_;
}

void CaptureEngine::SaveAndClose(const CaptureRequest& request) {
  result_.filePath = CaptureFilePath(request.driveDir, request.type);
  // The file gets the log as it stands now, before the closing lines.
  const std::string failure = WriteCaptureFile(result_.filePath, result_.log);
  result_.fileWritten = failure.empty();
  if (!result_.fileWritten) Message(kDriveErrorMessage, failure);
  AddLine("");
  AddLine("");
  AddLine(kClosingLineLead + ecf::Cp1252FromUtf8(result_.filePath) + kClosingLineTail);
  if (result_.end == CaptureEnd::StoppedAnswering) Message(kStoppedAnsweringMessage, result_.linkError);
  if (result_.end == CaptureEnd::TooManyLines) Message(kTooManyLinesMessage);
}

int ExitCodeFor(const CaptureResult& result) {
  switch (result.end) {
    case CaptureEnd::RangeTooLong: return kExitUsage;
    case CaptureEnd::PortNotOpened: return kExitPortError;
    case CaptureEnd::StartRefused:
    case CaptureEnd::NoAnswer: return kExitPrinterError;
    case CaptureEnd::Completed:
    case CaptureEnd::StoppedAnswering:
    case CaptureEnd::TooManyLines: break;
  }
  if (!result.fileWritten) return kExitDriveError;
  return result.end == CaptureEnd::Completed ? kExitWritten : kExitIncomplete;
}

}  // namespace tavo
