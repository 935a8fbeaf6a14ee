// Every text the capture tool shows the user, in one place (UTF-8 source
// text; the log and the file carry cp1252).
#pragma once

namespace tavo {

inline constexpr char kPortErrorMessage[] = "Erro no acesso a porta.";
inline constexpr char kPrinterErrorMessage[] = "Erro na Impressora";
inline constexpr char kDriveErrorMessage[] = "Erro no acesso a unidade";
// The printer gave no answer to the start command within the time-out.
inline constexpr char kNoAnswerMessage[] = "A impressora não respondeu. Nenhum arquivo foi gravado.";
// The printer went silent during the reading; what had come was saved.
inline constexpr char kStoppedAnsweringMessage[] =
    "A impressora parou de responder. Leitura interrompida; as linhas recebidas foram gravadas.";
// The reading ran past the line limit (a printer that never ends it).
inline constexpr char kTooManyLinesMessage[] =
    "A leitura excedeu o limite de linhas. Leitura interrompida; as linhas recebidas foram gravadas.";
// Start and end make a command longer than the command buffer.
inline constexpr char kRangeTooLongMessage[] = "Faixa de leitura longa demais: o comando excede 512 caracteres.";

// The closing line of the log: "     *** GERADO O ARQUIVO " name " ***".
inline constexpr char kClosingLineLead[] = "     *** GERADO O ARQUIVO ";
inline constexpr char kClosingLineTail[] = " ***";

}  // namespace tavo
