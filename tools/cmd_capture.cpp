#include <cerrno>
#include <chrono>
#include <iostream>
#include <unistd.h>

#include "capture/line_file.h"
#include "capture/reading_capture.h"
#include "capture/reading_request.h"
#include "commands/clock.h"
#include "platform/process/stop_signals.h"
#include "protocol/text_cp1252.h"
#include "tools/cli_journal.h"
#include "tools/cli_usage.h"
#include "tools/link_cli.h"
#include "tools/subcommands.h"

namespace ecf {
namespace {

const char kCaptureUsage[] =
    "uso: ecfctl capture [OPÇÕES] 13 | 15 INÍCIO FIM | 16 INÍCIO FIM [--out ARQUIVO]\n"
    "captura uma leitura linha a linha: 13 a Leitura X, 15 a memória fiscal por\n"
    "reduções (INÍCIO e FIM de até quatro dígitos), 16 por datas (DDMMAA ou DD/MM/AAAA).\n"
    "Cada linha é a resposta interpretada, terminada em CR LF, gravada em ARQUIVO assim\n"
    "que chega (a saída padrão sem --out; um link simbólico ali é recusado). Uma\n"
    "resposta de erro, uma resposta cortada após 255 caracteres, sem quadro ou sem fim,\n"
    "uma impressora calada, um erro de arquivo, a saída padrão fechada, Ctrl-C, SIGTERM\n"
    "ou SIGHUP a encerram:\n"
    "a leitura é interrompida e as linhas recebidas ficam. Todo fim é dito na saída de\n"
    "erro com o número de linhas gravadas.\n"
    "saída: 0 leitura inteira, 1 porta que não abriu ou linha que caiu, 2 linha de comando\n"
    "       ou faixa recusada, 3 erro da impressora (resposta de erro, cortada, sem quadro\n"
    "       ou sem fim, nenhuma resposta ao início), 4 erro de arquivo, 5 interrompida no\n"
    "       meio (sinal, saída padrão fechada, impressora que parou de responder, mais de\n"
    "       200000 linhas)\n"
    "opções:\n"
    "  --out ARQUIVO         grava as linhas em ARQUIVO\n"
    "  -h, --help            mostra esta ajuda e sai\n";

using capture::kExitPort;

int Fail(int code, const std::string& message) { return ecf::Fail("capture", code, message); }

// The reading the positional arguments ask for; "" or why they are wrong.
std::string RequestOf(const std::vector<std::string>& args, capture::ReadingRequest& request) {
  const auto kind = args.empty() ? std::nullopt : capture::ReadingKindOf(args[0]);
  const bool ranged = kind && *kind != capture::ReadingKind::LeituraX;
  if (!kind || args.size() != (ranged ? 3u : 1u)) return "dê 13, ou 15 INÍCIO FIM, ou 16 INÍCIO FIM";
  return capture::ParseReadingRequest(*kind, ranged ? args[1] : "", ranged ? args[2] : "", request);
}

class Progress {
 public:
  Progress() : onTerminal_(isatty(STDERR_FILENO) != 0) {}
  void Line(std::size_t lines) {
    if (onTerminal_)
      std::cerr << "\recfctl capture: " << lines << " linhas" << std::flush;
    else if (lines % 100 == 0)
      std::cerr << "ecfctl capture: " << lines << " linhas" << std::endl;
  }
  void Done() {
    if (onTerminal_) std::cerr << "\n";
  }

 private:
  bool onTerminal_;
};

// One reading from start command to end-of-reading reply, through the
// shared capture; the ending goes to standard error in one line.
int Capture(CliLink& link, const std::string& outPath, const capture::ReadingRequest& request,
            const std::string& journalPath) {
  capture::DirectLineFile file = outPath.empty() ? capture::DirectLineFile::StandardOutput()
                                                 : capture::DirectLineFile(outPath);
  capture::SerialReadingLink reading(link.Exchange());
  Progress progress;
  std::size_t lines = 0;
  capture::CaptureHooks hooks;
  hooks.stopRequested = [] { return process::StopSignalled(); };
  hooks.lineWritten = [&](const std::string&) { progress.Line(++lines); };
  const auto started = std::chrono::steady_clock::now();
  capture::CaptureOutcome outcome = capture::CaptureReading(request.Command(), reading, file, {}, hooks);
  progress.Done();
  if (!journalPath.empty()) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               started).count();
    const std::string error = JournalCapture(journalPath, link, request, outcome, ms);
    if (!error.empty()) ErrorLine("capture", error);
  }
  if (outcome.ending == capture::Ending::Stopped) outcome.detail = std::string("sinal ") + process::StopSignalName();
  // Standard output closed under the reading (a pipe's reader gone): the
  // reading is stopped as the user would stop it, the printer told.
  if (outPath.empty() && outcome.ending == capture::Ending::FileError) {
    outcome.ending = capture::Ending::Stopped;
    const std::string lead = file.Path() + ": ";
    if (outcome.detail.compare(0, lead.size(), lead) == 0) outcome.detail.erase(0, lead.size());
    outcome.detail = "a saída padrão fechou (" + outcome.detail + ")";
  }
  ErrorLine("capture", outcome.Report());
  return outcome.ExitStatus();
}

}  // namespace

// ecfctl capture: a reading, line by line, to a file or standard output.
int RunCapture(std::vector<std::string> args) {
  if (AsksHelp(args))
    return ShowHelp(std::string(kCaptureUsage) + kJournalUsage + kLinkCliUsage + link::kLinkOptionsUsage);
  std::string outPath;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--out" || args[i].rfind("--out=", 0) == 0) {
      const bool joined = args[i] != "--out";
      if (!joined && i + 1 >= args.size()) return BadUse("capture", "--out precisa de um nome de arquivo");
      outPath = joined ? args[i].substr(6) : args[i + 1];
      if (outPath.empty()) return BadUse("capture", "--out precisa de um nome de arquivo");
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + (joined ? 1 : 2));
      continue;
    }
    ++i;
  }
  std::string journalPath;
  if (std::string error = TakeJournalOption(args, journalPath); !error.empty()) return BadUse("capture", error);
  CliLink link;
  if (std::string error = link.TakeOptions(args); !error.empty()) return BadUse("capture", error);
  if (const std::string option = LeftOverOption(args); !option.empty())
    return BadUse("capture", UnknownOptionText(option));
  capture::ReadingRequest request;
  if (std::string error = RequestOf(args, request); !error.empty()) return BadUse("capture", error);
  if (std::string openError = link.Open(); !openError.empty()) return Fail(kExitPort, openError);

  link::CatchStopSignalsAndHurryWaits();
  return Capture(link, outPath, request, journalPath);
}

}  // namespace ecf
