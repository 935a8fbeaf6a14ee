// ecfctl monitor: stands between a point-of-sale program and the printer.
// The program opens a pseudo-terminal of the monitor's (through the link
// --app-link makes) as its serial port; every byte goes on to the printer's
// port and back unchanged, as it comes, while a thread of its own decodes
// the exchanges, tells where the protocol is broken and records the session
// as a test script.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <QCommandLineOption>
#include <QSerialPort>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "capture/line_file.h"
#include "emulator/fronts.h"
#include "emulator/pseudo_terminal.h"
#include "monitor/decoding.h"
#include "monitor/relay.h"
#include "monitor/report.h"
#include "platform/link_setup/link_setup.h"
#include "platform/process/stop_signals.h"
#include "platform/serial/port_errors.h"
#include "protocol/line_text.h"
#include "tools/cli_usage.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

enum Exit { kEndedBadly = 1, kCannotOpen = 3 };

int Fail(int code, const std::string& message) { return ecf::Fail("monitor", code, message); }

// The printer's port, opened as every program opens it (the port's own
// lock and an exclusive hold on the device, 8N1 at the line's speed, DTR
// raised), its descriptor handed to the relay.
class PrinterPort {
 public:
  std::string Open(const std::string& device, int baud) {
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(QString::fromStdString(device));
    errno = 0;
    if (!port_->open(QIODevice::ReadWrite)) {
      const int systemErrno = errno;
      const std::string why = serial::PortErrorMessage(serial::ClassifyPortError(port_->error(), systemErrno), device,
                                                       port_->errorString().toStdString());
      port_.reset();
      return why;
    }
    const int fd = static_cast<int>(port_->handle());
    ioctl(fd, TIOCEXCL);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      port_.reset();
      return serial::PortErrorMessage(serial::PortTrouble::Busy, device,
                                      error == EWOULDBLOCK ? "" : std::strerror(error));
    }
    if (!(port_->setBaudRate(baud) && port_->setDataBits(QSerialPort::Data8) &&
          port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
          port_->setFlowControl(QSerialPort::NoFlowControl))) {
      const std::string why = "não foi possível configurar " + std::to_string(baud) + " 8N1 em " + device + " (" +
                              port_->errorString().toStdString() + ")";
      port_.reset();
      return why;
    }
    // The application's pseudo-terminal has no modem lines of its own: the
    // printer sees DTR raised as the bench raises it (a pseudo-terminal here
    // has none either, and this then does nothing).
    port_->setDataTerminalReady(true);
    port_->clear(QSerialPort::AllDirections);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return {};
  }
  int Handle() const { return static_cast<int>(port_->handle()); }

 private:
  std::unique_ptr<QSerialPort> port_;
};

// The record: a regular file or a new one, private (it holds fiscal data),
// each batch written as it is decoded and the whole handed to the disk at
// the end.
class RecordFile {
 public:
  ~RecordFile() { Close(); }
  std::string Open(const std::string& path) {
    if (std::string refusal = capture::DirectLineFile::Refusal(path); !refusal.empty()) return refusal;
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return path + ": " + std::strerror(errno);
    fchmod(fd_, 0600);  // a file that was there keeps no wider mode
    path_ = path;
    return {};
  }
  bool Write(std::string_view text) {
    while (!text.empty()) {
      const ssize_t put = write(fd_, text.data(), text.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        error_ = path_ + ": " + std::strerror(put < 0 ? errno : ENOSPC);
        return false;
      }
      text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  }
  // "" or why the record is not whole.
  std::string Close() {
    if (fd_ >= 0) {
      if (fsync(fd_) != 0 && errno != EINVAL && error_.empty()) error_ = path_ + ": " + std::strerror(errno);
      if (close(fd_) != 0 && error_.empty()) error_ = path_ + ": " + std::strerror(errno);
      fd_ = -1;
    }
    return error_;
  }

 private:
  int fd_ = -1;
  std::string path_;
  std::string error_;
};

// A pipe whose read end the relay watches: written once the decoding
// thread could not write standard output.
struct WakePipe {
  WakePipe() {
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) fds[0] = fds[1] = -1;
  }
  ~WakePipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void Wake() const {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(fds[1], &byte, 1);
  }
  int fds[2];
};

// The decoding gives way to the relay when the processor is short.
void LowerThisThread() { setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10); }

std::string PrinterName(const link::LinkSetup& setup, int com, const std::string& device) {
  if (setup.Options().emulate) return "impressora emulada (" + device + ")";
  return "Com" + std::to_string(com) + " (" + device + ")";
}

}  // namespace

int RunMonitor(std::vector<std::string> args) {
  const CliCommand& command = CliCommandNamed("monitor");
  link::ProgramOptions options("ecfctl monitor", command.groups);
  const QCommandLineOption appLinkOption(QStringLiteral("app-link"), QString(), QStringLiteral("PATH"));
  const QCommandLineOption recordOption(QStringLiteral("record"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption jsonOption(QStringLiteral("json"));
  const QCommandLineOption strictOption(QStringLiteral("strict"));
  for (const QCommandLineOption* option : {&appLinkOption, &recordOption, &jsonOption, &strictOption})
    options.Add(*option);
  if (const auto done = ReadCommandLine(options, args, command)) return *done;
  if (!options.Positional().empty())
    return BadUse("monitor", "argumento inesperado '" + options.Positional().front() + "'");
  const std::string appLink = options.Value(appLinkOption);
  if (appLink.empty()) return BadUse("monitor", "falta --app-link CAMINHO, onde a aplicação abre a porta");
  const std::string recordPath = options.Value(recordOption);
  if (options.IsSet(recordOption) && recordPath.empty())
    return BadUse("monitor", "--record precisa de um nome de arquivo");
  const link::SharedOptions& shared = options.Shared();
  const long long timeoutUs = (shared.timeoutSeconds > 0 ? shared.timeoutSeconds : 1) * 1'000'000LL;

  CliQtRuntime qt;
  link::LinkSetup setup;
  if (std::string error = setup.Configure(shared.link); !error.empty()) return Fail(kCannotOpen, error);
  const std::string device = setup.Options().ports.DeviceOf(shared.com);
  const std::string printerName = PrinterName(setup, shared.com, device);
  PrinterPort printer;
  if (std::string error = printer.Open(device, setup.Options().baud); !error.empty()) return Fail(kCannotOpen, error);

  RecordFile record;
  if (!recordPath.empty())
    if (std::string error = record.Open(recordPath); !error.empty())
      return Fail(kExitOutputFailed, "--record: " + error);

  emu::PseudoTerminal pty;
  if (std::string error = emu::OpenPseudoTerminal(pty); !error.empty()) return Fail(kCannotOpen, error);
  struct PtyGuard {
    emu::PseudoTerminal& pty;
    std::string link;
    ~PtyGuard() {
      if (!link.empty()) emu::RemoveOwnLink(link, pty.device);
      emu::ClosePseudoTerminal(pty);
    }
  } ptyGuard{pty, {}};
  if (std::string error = emu::MakeLink(appLink, pty.device); !error.empty())
    return Fail(kCannotOpen, "--app-link: " + error);
  ptyGuard.link = appLink;

  link::CatchStopSignalsAndHurryWaits();
  WakePipe outputGone;
  monitor::DecodingOptions decodingOptions;
  decodingOptions.session.timeoutUs = timeoutUs;
  decodingOptions.session.xonXoff = shared.xonXoff;
  decodingOptions.json = options.IsSet(jsonOption);
  decodingOptions.write = [](std::string_view text) { return WriteOut(text); };
  if (!recordPath.empty()) decodingOptions.record = [&record](std::string_view text) { return record.Write(text); };
  decodingOptions.heading = {monitor::Now().wallMs, printerName, appLink + " (" + pty.device + ")", shared.xonXoff};
  decodingOptions.outputFailed = [&outputGone] { outputGone.Wake(); };
  monitor::Decoding decoding(decodingOptions);
  monitor::ChunkQueue queue;

  MessageLine("ecfctl monitor: a aplicação abre " + appLink + " (" + pty.device + "); a impressora é " + printerName +
              ". Ctrl-C termina.");
  std::thread decoder([&decoding, &queue] {
    LowerThisThread();
    decoding.Run(queue);
  });

  monitor::RelayOptions relayOptions;
  relayOptions.application = pty.master;
  relayOptions.printer = printer.Handle();
  relayOptions.stopFds = {process::StopSignalFd(), outputGone.fds[0]};
  relayOptions.finishUs = timeoutUs;
  relayOptions.hurryMs = [] { return process::HurryRemainingMs(); };
  relayOptions.xonXoff = shared.xonXoff;
  relayOptions.finishing = [] {
    if (process::StopSignalled())
      ErrorLine("monitor", std::string("sinal ") + process::StopSignalName() + ": termina a troca em curso");
  };
  relayOptions.unreadByApplication = [slave = pty.slave]() -> std::size_t {
    int unread = 0;
    return ioctl(slave, FIONREAD, &unread) == 0 && unread > 0 ? static_cast<std::size_t>(unread) : 0;
  };
  monitor::RelayCounts counts;
  const monitor::RelayEnd end = monitor::Relay(relayOptions, queue, counts);

  std::string ending;
  switch (end.why) {
    case monitor::RelayEnd::Why::Stopped:
      ending = process::StopSignalled() ? std::string("encerrado pelo sinal ") + process::StopSignalName()
                                        : std::string("a saída padrão fechou");
      break;
    case monitor::RelayEnd::Why::PrinterGone:
      ending = "a porta da impressora caiu: " + serial::PortTroubleText(serial::PortTrouble::WentAway, device) + " (" +
               end.detail + ")";
      break;
    case monitor::RelayEnd::Why::Failed: ending = "o repasse falhou: " + end.detail; break;
  }
  decoding.SetEnding(ending);
  queue.Close();
  decoder.join();
  const std::string recordError = recordPath.empty() ? std::string() : record.Close();

  monitor::Summary summary;
  summary.exchanges = decoding.Exchanges();
  summary.warnings = decoding.Warnings();
  summary.toPrinter = counts.toPrinter;
  summary.toApplication = counts.toApplication;
  summary.ending = ending;
  const std::string summaryText =
      options.IsSet(jsonOption) ? monitor::SummaryJson(summary) : monitor::SummaryLine(summary);
  if (decoding.OutputFailed() || !WriteOut(summaryText)) MessageLine(monitor::SummaryLine(summary));

  if (end.why != monitor::RelayEnd::Why::Stopped) return Fail(kEndedBadly, ending);
  if (decoding.OutputFailed()) return Fail(kExitOutputFailed, StandardOutputFailure());
  if (!recordError.empty() || decoding.RecordFailed())
    return Fail(kExitOutputFailed, "a gravação da sessão falhou: " + (recordError.empty() ? recordPath : recordError));
  if (options.IsSet(strictOption) && summary.warnings > 0)
    return Fail(kEndedBadly, std::to_string(summary.warnings) + " aviso(s) com --strict");
  return kExitSuccess;
}

}  // namespace ecf
