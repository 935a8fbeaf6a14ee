// What the bench's session window shows of a journal's rows, without the
// window: each row's command number and name, its status in words, whether
// it went wrong, a search over it, the bytes in hex, and rows turned back
// into a script.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "script/journal_reader.h"

namespace ecf::script {

// The row an exchange or a capture makes, as the journal would read it back.
JournalRow RowOf(const JournalExchange& entry);
JournalRow RowOf(const JournalCapture& entry);

// The command's number from its frame (ESC "." NN ...), or -1.
int CommandNumberOf(std::string_view command);
// "17 Abrir cupom fiscal" (UTF-8), "++ Próxima linha da leitura"; a
// capture's reading ("Captura 15 0001 0040"); the bare number for one the
// catalogue lacks; "?" for bytes that are no command.
std::string CommandTitle(const JournalRow& row);
// The command as "Enviado:" shows it: ESC as "ESC", every other control
// byte as \xNN, cp1252 as UTF-8.
std::string ShownCommand(std::string_view command);
// How it went, in words (UTF-8): "sucesso", the printer's message for an
// error reply, "sem resposta", "linha caiu: ...", "resposta sem \"}\"",
// "resposta cortada"; for a capture, "N linhas" or its ending.
std::string StatusWords(const JournalRow& row);
// The row went wrong: an error reply, no whole reply, a failed line, a
// capture that did not end whole.
bool IsTrouble(const JournalRow& row);

// The row matches what a person searched for: a command number ("17",
// "Esc.17") or text found, in any case, in its title, command, reply,
// status, device or file. An empty query matches every row.
bool RowMatches(const JournalRow& row, std::string_view query);
// The same in two halves, for many rows: the query read once, and each
// row's searched text worked out once.
struct RowSearch {
  int number = -1;   // a command number, or -1
  std::string text;  // else the text, folded ("" matches every row)
};
RowSearch ParseSearch(std::string_view query);
std::string SearchedText(const JournalRow& row);
bool RowMatches(const RowSearch& search, const JournalRow& row, std::string_view searched);

// The row in detail (UTF-8): when, where and how long; the command cut
// into its fields by the command's layout, named as the panel names them
// (or the field at fault and why); the reply's status, code and text; both
// in hex.
std::string DetailOf(const JournalRow& row);

// The bytes in hex, 16 a line: offset, hex, and the cp1252 text (UTF-8,
// "." for a control byte).
std::string HexView(std::string_view bytes);

// The rows as a script that `ecfctl run` replays (the journal's own text).
std::string ScriptOf(const std::vector<JournalRow>& rows, const std::string& program);

}  // namespace ecf::script
