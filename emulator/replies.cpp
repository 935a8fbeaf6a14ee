/*
 * Builds the emulated printer's reply frames. ErrorTable has one row per Err value, in enum order,
 * because ErrorReply indexes it by the enum's integer value: Err::UnknownCommand, value 0, gives
 * code "0001". Messages are stored as UTF-8 and converted to cp1252 only when a reply is built.
 */
#include "emulator/replies.h"

#include "protocol/text_cp1252.h"

namespace ecf::emu {

const std::vector<ErrorDef>& ErrorTable() {
  // A function-local static is built once, on first call, with thread-safe initialisation. An Err
  // value with no row here makes at() throw std::out_of_range.
  static const std::vector<ErrorDef> table = {
      {"0001", "Comando inexistente", "o número do comando não é conhecido pelo ECF"},
      {"0002", "Formato de comando inválido", "o tamanho do comando ou um campo numérico não confere com o formato"},
      {"0003", "Cupom aberto", "já há um cupom fiscal ou comprovante aberto"},
      {"0004", "Cupom não aberto", "o comando exige um cupom fiscal ou comprovante aberto"},
      {"0005", "Cupom já totalizado", "depois do Esc.10 não se registram nem cancelam itens"},
      {"0006", "Cupom não totalizado", "o Esc.12 exige o cupom totalizado (Esc.10)"},
      {"0007", "Pagamento insuficiente", "as formas de pagamento não cobrem o total do cupom"},
      {"0008", "Item inexistente", "o número do item não existe ou o item já foi cancelado"},
      {"0009", "Não há cupom a cancelar", "não há cupom anterior que possa ser cancelado"},
      {"0010", "Valor inválido", "valor, quantidade ou percentual zerado ou impossível"},
      {"0011", "Data ou hora inválida", "data ou horário inexistente"},
      {"0012", "Faixa inválida", "início maior que o fim, ou faixa fora da memória fiscal"},
      {"0013", "Leitura em andamento", "durante uma leitura só valem Esc.++ e Esc.41N"},
      {"0014", "Não há leitura em andamento", "Esc.++ sem uma leitura em forma de captura"},
      {"0015", "Redução Z já emitida", "a redução Z do dia já foi feita"},
      {"0016", "Banco sem formato de cheque", "não há formato de cheque programado para o banco"},
      {"0017", "Sem documento", "não há cheque ou folha solta no mecanismo"},
      {"0018", "Falha na leitura", "a linha da leitura não pôde ser produzida"},
      {"0019", "Comando não permitido", "o comando não é aceito no estado atual do ECF"},
  };
  return table;
}

std::string SuccessReply(const std::string& payload) { return ".+0000" + payload + "}"; }

std::string ErrorReply(Err error) {
  const ErrorDef& def = ErrorTable().at(static_cast<size_t>(error));
  // Example: Err::BadLayout, index 1, gives ".-0002", then "Formato de comando inválido" in
  // cp1252, then "}".
  return std::string(".-") + def.code + Cp1252FromUtf8(def.message) + "}";
}

std::string EndOfReadingReply() { return ".]0000}"; }

}  // namespace ecf::emu
