// The bench's fixed message texts, in cp1252.
#pragma once
#include <string>

namespace ecf {

const std::string& MsgDataInvalida();     // "Data Inválida !"
const std::string& MsgHorarioInvalido();  // "Horário Inválido !"
const std::string& MsgSemParametros();    // "<<< Sem Parâmetros Adicionais >>>"

}  // namespace ecf
