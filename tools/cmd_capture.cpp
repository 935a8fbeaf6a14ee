#include <chrono>
#include <iostream>
#include <unistd.h>

#include "capture/line_file.h"
#include "capture/reading_capture.h"
#include "commands/clock.h"
#include "platform/process/stop_signals.h"
#include "protocol/formatters.h"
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
    "uma impressora calada, um erro de arquivo, Ctrl-C, SIGTERM ou SIGHUP a encerram:\n"
    "a leitura é interrompida e as linhas recebidas ficam. Todo fim é dito na saída de\n"
    "erro com o número de linhas gravadas.\n"
    "saída: 0 leitura inteira, 1 porta que não abriu ou linha que caiu, 2 linha de comando\n"
    "       ou faixa recusada, 3 erro da impressora (resposta de erro, cortada, sem quadro\n"
    "       ou sem fim, nenhuma resposta ao início), 4 erro de arquivo, 5 interrompida no\n"
    "       meio (sinal, impressora que parou de responder)\n"
    "opções:\n"
    "  --out ARQUIVO         grava as linhas em ARQUIVO\n"
    "  -h, --help            mostra esta ajuda e sai\n";

using capture::kExitPort;

int Fail(int code, const std::string& message) {
  std::cerr << "ecfctl capture: " << message << "\n";
  return code;
}

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string ReductionField(const std::string& text, std::string& error) {
  if (!IsDigits(text) || text.size() > 4) error = "uma redução é um número de até quatro dígitos, não '" + text + "'";
  return PreencheZeros(text, 4);
}

std::string DateField(const std::string& text, std::string& error) {
  if (IsDigits(text) && text.size() == 6) {
    if (ParseDate(text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4, 2))) return text;
  } else if (const auto date = ParseDate(text)) {
    const std::string shortDate = ShortDate(*date);  // DD/MM/YYYY
    return shortDate.substr(0, 2) + shortDate.substr(3, 2) + shortDate.substr(8, 2);
  }
  error = "uma data é DDMMAA ou DD/MM/AAAA, não '" + text + "'";
  return {};
}

// The start command from the positional arguments; "" with error set when
// they are wrong.
std::string StartCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.size() == 1 && args[0] == "13") return CaptureLeituraX();
  if (args.size() == 3 && (args[0] == "15" || args[0] == "16")) {
    const bool byDates = args[0] == "16";
    const std::string start = byDates ? DateField(args[1], error) : ReductionField(args[1], error);
    const std::string end = byDates ? DateField(args[2], error) : ReductionField(args[2], error);
    if (!error.empty()) return {};
    return byDates ? CaptureByDates(start, end) : CaptureByReductions(start, end);
  }
  error = "dê 13, ou 15 INÍCIO FIM, ou 16 INÍCIO FIM";
  return {};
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
int Capture(CliLink& link, const std::string& outPath, const std::string& startCommand,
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
  capture::CaptureOutcome outcome = capture::CaptureReading(startCommand, reading, file, {}, hooks);
  progress.Done();
  if (!journalPath.empty()) {
    // The range as the start command carries it: ESC "." NN S E "#}".
    const std::string fields = startCommand.size() > 6 ? startCommand.substr(4, startCommand.size() - 6) : "";
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               started).count();
    const std::string error = JournalCapture(journalPath, link, std::stoi(startCommand.substr(2, 2)),
                                             fields.substr(0, fields.size() / 2), fields.substr(fields.size() / 2),
                                             outcome, ms);
    if (!error.empty()) std::cerr << "ecfctl capture: " << error << "\n";
  }
  if (outcome.ending == capture::Ending::Stopped) outcome.detail = std::string("sinal ") + process::StopSignalName();
  std::cerr << "ecfctl capture: " << outcome.Report() << std::endl;
  return outcome.ExitStatus();
}

}  // namespace

// ecfctl capture: a reading, line by line, to a file or standard output.
int RunCapture(std::vector<std::string> args) {
  if (AsksHelp(args)) {
    std::cout << kCaptureUsage << kJournalUsage << kLinkCliUsage << link::kLinkOptionsUsage;
    return capture::kExitWhole;
  }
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
  std::string error;
  const std::string start = StartCommand(args, error);
  if (start.empty()) return BadUse("capture", error);
  if (std::string openError = link.Open(); !openError.empty()) return Fail(kExitPort, openError);

  process::CatchStopSignals();
  return Capture(link, outPath, start, journalPath);
}

}  // namespace ecf
