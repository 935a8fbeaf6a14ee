/*
 * Gives each way a capture can end its exit status, its message and whether an interrupt must go
 * out, through one table indexed by the enum value. RuleOf reads a row. EndingReport and
 * EndingDetail build the closing text from that row's message, an optional detail and
 * WhereTheLinesAre's account of the file. Adding an ending means adding its row in the same place.
 */
#include "capture/endings.h"

#include <iterator>

namespace ecf::capture {
namespace {

// One row per ending, in the order of the enum: a row missing or out of
// place does not compile.
constexpr EndingRule kRules[] = {
    {Ending::Whole, kExitWhole, "Leitura concluída.", false},
    {Ending::PrinterError, kExitPrinter, "Erro na Impressora", true},
    {Ending::CutReply, kExitPrinter,
     "A impressora enviou uma resposta com mais de 255 caracteres; a leitura foi interrompida.", true},
    {Ending::UnframedReply, kExitPrinter,
     "A impressora enviou uma resposta inválida (velocidade da porta errada ou outro aparelho na porta?); "
     "a leitura foi interrompida.",
     true},
    {Ending::UnterminatedReply, kExitPrinter,
     "A resposta da impressora não terminou com \"}\" dentro do tempo limite; a leitura foi interrompida.", true},
    {Ending::NoAnswer, kExitPrinter, "A impressora não respondeu.", true},
    {Ending::StoppedAnswering, kExitStopped, "A impressora parou de responder; a leitura foi interrompida.", true},
    {Ending::LineGone, kExitPort, "A porta serial deixou de responder; a leitura foi interrompida.", true},
    {Ending::Stopped, kExitStopped, "Leitura interrompida a pedido.", true},
    {Ending::FileError, kExitFile, "Erro no acesso a unidade", true},
    {Ending::TooManyLines, kExitStopped, "A leitura excedeu o limite de linhas; a leitura foi interrompida.", true},
    {Ending::PortNotOpened, kExitPort, "Erro no acesso a porta.", false},
    {Ending::BadRequest, kExitUsage, "Pedido de leitura recusado; nada foi enviado.", false},
    {Ending::ClosedBeforeReading, kExitClosed, "Janela fechada antes de uma leitura.", false},
};

constexpr bool EveryEndingInItsRow() {
  for (std::size_t i = 0; i < std::size(kRules); ++i)
    if (static_cast<std::size_t>(kRules[i].ending) != i) return false;
  // The size check catches a table shorter or longer than the enum; it counts on
  // ClosedBeforeReading staying the last enumerator.
  return std::size(kRules) == static_cast<std::size_t>(Ending::ClosedBeforeReading) + 1;
}
static_assert(EveryEndingInItsRow(), "the table of endings has one row per ending, in order");

}  // namespace

// The enum value is the row index, which the static_assert above keeps valid for every enumerator.
const EndingRule& RuleOf(Ending ending) { return kRules[static_cast<std::size_t>(ending)]; }

// 1 gives "1 linha"; 0 and 2 give "0 linhas" and "2 linhas".
std::string LinesText(std::size_t lines) { return std::to_string(lines) + (lines == 1 ? " linha" : " linhas"); }

namespace {

// An empty text stays empty, so Joined then drops it instead of leaving a lone full stop.
std::string WithStop(std::string text) {
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// Skipping an empty side keeps a stray space out of the text.
std::string Joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

}  // namespace

std::string WhereTheLinesAre(Ending ending, const std::string& filePath, bool fileKept, std::size_t lines) {
  if (fileKept) return "O arquivo " + filePath + " tem " + LinesText(lines) + ".";
  // These three endings come before any capture, so nothing is said about a file.
  if (ending == Ending::PortNotOpened || ending == Ending::BadRequest || ending == Ending::ClosedBeforeReading)
    return {};
  return "Nenhum arquivo foi gravado.";
}

std::string EndingDetail(Ending ending, const std::string& detail, const std::string& filePath, bool fileKept,
                         std::size_t lines) {
  return Joined(WithStop(detail), WhereTheLinesAre(ending, filePath, fileKept, lines));
}

std::string EndingReport(Ending ending, const std::string& detail, const std::string& filePath, bool fileKept,
                         std::size_t lines) {
  std::string text = RuleOf(ending).message;
  if (!detail.empty()) {
    // The message's own final "." or ";" is dropped before the detail. For example, "A impressora
    // não respondeu." with detail "x" becomes "A impressora não respondeu: x."
    if (!text.empty() && (text.back() == '.' || text.back() == ';')) text.pop_back();
    text += ": " + WithStop(detail);
  }
  return Joined(text, WhereTheLinesAre(ending, filePath, fileKept, lines));
}

}  // namespace ecf::capture
