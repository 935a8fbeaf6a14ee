#include "bench/bench_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "bench/capture_file.h"
#include "bench/journal.h"
#include "bench/text_boundary.h"
#include "capture/line_file.h"
#include "capture/reading_request.h"
#include "commands/clock.h"
#include "commands/selection.h"
#include "commands/wire_safety.h"
#include "platform/process/stop_signals.h"
#include "platform/vcl/event_pace.h"
#include "platform/vcl/message_box.h"
#include "protocol/formatters.h"

namespace bench {
namespace {

const char kMsgDataInvalida[] = "Data Inválida";
const char kAskReplace[] = "O arquivo %1 já existe. Deseja substituí-lo?";
const char* const kRangeBoxes[] = {"EdTavoIni", "EdTavoFim"};

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

}  // namespace

BenchCapture::BenchCapture(ecf::PanelRecord& record, ecf::CommandExchange& exchange, QWidget* window)
    : QObject(window), record_(record), exchange_(exchange), window_(window) {}

void BenchCapture::Run(int port) {
  if (running_) return;  // a second capture inside the first
  const int reading = ecf::CaptureReadingNumber(record_);
  if (reading == 0) return;
  // The command takes characters 1-2, 4-5 and 9-10 of each date box: only
  // a whole date DD/MM/YYYY goes.
  if (reading == 16 && !DatesAreValid()) return;
  // The name of the day the capture starts, asked about and used alike.
  const std::string fileName = CaptureFileName(ecf::AppClock().Now());
  ecf::capture::DirectLineFile file(fileName);
  if (!file.Prepare()) {  // a link, a folder or a pipe by that name: nothing is sent
    vcl::MessageRequest request;
    request.text = Ui(ecf::capture::RuleOf(ecf::capture::Ending::FileError).message);
    request.detail = FromUtf8(file.Error());
    request.icon = vcl::MessageIcon::Error;
    vcl::ShowMessage(window_, request);
    return;
  }
  if (CaptureFileExists(fileName) && !MayReplace(fileName)) return;
  if (reading == 15)  // the boxes show the reductions as they go
    for (const char* box : kRangeBoxes) {
      record_.SetText(box, ecf::PreencheZeros(record_.Text(box), 4));
      emit BoxChanged(QString::fromLatin1(box));
    }
  command_ = ecf::BenchCaptureCommand(record_);

  running_ = true;
  stopRequested_ = false;
  emit Starting();
  // A range typed without its mask can outgrow the command buffer: nothing
  // is sent, so there is no reading to interrupt.
  if (!ecf::FitsCommandBuffer(command_)) {
    running_ = false;
    vcl::ShowMessage(window_, FromCp1252(ecf::kCommandTooLongMessage));
    emit Finished(false);
    return;
  }
  QElapsedTimer took;
  took.start();
  ecf::capture::SerialReadingLink link(exchange_);
  ecf::capture::CaptureHooks hooks;
  vcl::EventPace pace;
  hooks.betweenLines = [&pace] { pace.Between(); };  // "&Cancela" and the rest of the window
  hooks.stopRequested = [this] { return stopRequested_ || ecf::process::StopSignalled(); };
  hooks.lineWritten = [this](const std::string& line) { emit LineCaptured(FromCp1252(line)); };
  hooks.errorReply = [this](const std::string& text) { emit ErrorReply(FromCp1252(text)); };
  const ecf::capture::CaptureOutcome outcome = ecf::capture::CaptureReading(command_, link, file, {}, hooks);
  lastEnding_ = outcome.ending;
  running_ = false;
  emit Finished(true);
  emit Told(FromUtf8(outcome.Report()));
  Tell(outcome);
  emit Recorded(EntryOf(port, outcome, took.elapsed()));
}

bool BenchCapture::DatesAreValid() {
  for (const char* box : kRangeBoxes) {
    if (ecf::IsDateDDMMYYYY(record_.Text(box))) continue;
    vcl::ShowMessage(window_, Ui(kMsgDataInvalida));
    emit BoxRefused(QString::fromLatin1(box));
    return false;
  }
  return true;
}

// A capture of the same day would replace the day's file: the user says.
bool BenchCapture::MayReplace(const std::string& fileName) {
  vcl::MessageRequest request;
  request.text = Ui(kAskReplace).arg(QString::fromStdString(fileName));
  request.icon = vcl::MessageIcon::Question;
  request.buttons = vcl::MessageButtons::YesNo;
  return vcl::ShowMessage(window_, request) == vcl::MessageAnswer::Yes;
}

// An ending the user did not ask for gets its message box; the user's own
// stop ("&Cancela") and a whole reading need none.
void BenchCapture::Tell(const ecf::capture::CaptureOutcome& outcome) {
  using ecf::capture::Ending;
  if (outcome.ending == Ending::Whole || outcome.ending == Ending::Stopped) return;
  vcl::MessageRequest request;
  request.text = FromUtf8(outcome.Rule().message);
  request.detail = FromUtf8(
      ecf::capture::EndingDetail(outcome.ending, outcome.detail, outcome.filePath, outcome.fileKept, outcome.lines));
  request.icon = outcome.ending == Ending::FileError ? vcl::MessageIcon::Error : vcl::MessageIcon::Warning;
  vcl::ShowMessage(window_, request);
}

ecf::script::JournalCapture BenchCapture::EntryOf(int port, const ecf::capture::CaptureOutcome& outcome,
                                                  qint64 ms) const {
  ecf::capture::ReadingRequest reading;
  if (const auto carried = ecf::capture::ReadingOfCommand(command_))
    reading = *carried;
  else
    reading.start = command_;  // not a request: written as a comment, never as a step
  return CaptureEntry(exchange_.Link(), port, exchange_.Handshake(), reading, outcome, ms);
}

}  // namespace bench
