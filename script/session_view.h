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
// "17 Abrir cupom fiscal" (UTF-8); a capture's reading ("Captura 15 0001
// 0040"); the bare number for one the catalogue lacks.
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

// The bytes in hex, 16 a line: offset, hex, and the cp1252 text (UTF-8,
// "." for a control byte).
std::string HexView(std::string_view bytes);

// The rows as a script that `ecfctl run` replays (the journal's own text).
std::string ScriptOf(const std::vector<JournalRow>& rows, const std::string& program);

}  // namespace ecf::script
