/*
 * Each message is converted from UTF-8 to cp1252 once, on its first call, and kept in a
 * function-local static whose reference callers may hold.
 */
#include "commands/messages.h"

#include "protocol/text_cp1252.h"

namespace ecf {

const std::string& MsgDataInvalida() {
  static const std::string text = Cp1252FromUtf8("Data Inválida !");
  return text;
}

const std::string& MsgHorarioInvalido() {
  static const std::string text = Cp1252FromUtf8("Horário Inválido !");
  return text;
}

const std::string& MsgSemParametros() {
  static const std::string text = Cp1252FromUtf8("<<< Sem Parâmetros Adicionais >>>");
  return text;
}

}  // namespace ecf
