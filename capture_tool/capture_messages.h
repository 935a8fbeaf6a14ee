// The capture tool's own texts (UTF-8 source text; the log and the file carry
// cp1252). The endings of a capture and their messages are shared with the
// other capture paths (capture/endings.h).
#pragma once

namespace tavo {

// A range that is not what it claims to be; nothing is sent.
inline constexpr char kBadRangeLead[] = "Faixa inválida: ";

// A new file of an earlier reading that did not end whole, still beside the target.
inline constexpr char kLeftBehindLead[] = "Arquivo de uma leitura anterior incompleta: ";
// A reading that did not end whole, kept beside an earlier file.
inline constexpr char kEarlierKeptLead[] = "O arquivo anterior ";
inline constexpr char kEarlierKeptTail[] = " ficou como estava.";

// The closing line of the log: "     *** GERADO O ARQUIVO " name " ***".
inline constexpr char kClosingLineLead[] = "     *** GERADO O ARQUIVO ";
inline constexpr char kClosingLineTail[] = " ***";

}  // namespace tavo
