/*
 * Indicator tables of command 09 and the Aplicar/Limpar handlers of panels 09 and 10. Each Aplicar
 * handler reads the record's boxes and appends one entry to the text of a list box, EdIndicador09
 * or EdFinaliza10, which Compose09 and Compose10 send unchanged. Limpar empties that text and
 * names the box to focus; the Aplicar handlers return an empty name.
 */
#include "commands/sale_lists.h"

#include "protocol/formatters.h"

namespace ecf {

const std::vector<Choice>& IndicatorAttributes() {
  static const std::vector<Choice> choices = {{"AT9_00", "0"}, {"AT9_01", "1"}, {"AT9_02", "2"}};
  return choices;
}

// Thirty-seven items, (00) to (36), in order, so an item's index equals the number in its
// brackets.
const std::vector<std::string>& IndicatorItems() {
  static const std::vector<std::string> items = {
      "(00) Sem Mensagem ", "(01) OPERADOR:",  "(02) SECAO:",    "(03) DEPTO:",      "(04) LOJA:",
      "(05) VENDEDOR:",     "(06) CLIENTE:",   "(07) GARCOM:",   "(08) MESA:",       "(09) APTO:",
      "(10) BALCAO:",       "(11) OP-CAIXA:",  "(12) VIAGEM:",   "(13) DRIVE THRU",  "(14) DELIVERY",
      "(15) SELF SERVICE",  "(16) ENTREGADOR", "(17) COMANDA",   "(18) GRUPO:",      "(19) VENDEUSE",
      "(20) REPRESENTANTE", "(21) CORRETOR",   "(22) MAITRE",    "(23) FUNCIONARIO", "(24) FUNC:",
      "(25) COOPERADO",     "(26) ATENDENTE",  "(27) RECEPCAO",  "(28) ASSOCIADO",   "(29) DOC:",
      "(30) VENCIMENTO:",   "(31) PARCELA:",   "(32) N.CARTAO:", "(33) N.PARCELAS:", "(34) N.BANCO:",
      "(35) N.AGENCIA:",    "(36) N.CHEQUE:",
  };
  return items;
}

std::string BtAplicar09Click(PanelRecord& record) {
  std::string list = record.Text("EdIndicador09");
  // Only the first entry carries the attribute; later presses ignore the
  // attribute buttons until the list is emptied.
  const bool first = list.empty();
  // The checked attribute caption sits between bars, for example |1|.
  if (first) list += "|" + CheckedCaption(record, IndicatorAttributes()) + "|";

  // A text the user typed into the combo box matches no item and adds no index.
  const std::string& chosen = record.Text("CBIndic09");
  const auto& items = IndicatorItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] != chosen) continue;
    // Example: a first press with attribute 1, item (05) VENDEDOR: and description CAIXA gives
    // "|1|05CAIXA| "; a second press with item (01) and X adds "01 X| ".
    list += PreencheZeros(std::to_string(i), 2);
    if (!first) list += " ";
    break;
  }

  list += record.Text("EdDescricao09") + "| ";
  record.SetText("EdIndicador09", list);
  return {};
}

std::string BtLimpar09Click(PanelRecord& record) {
  record.SetText("EdIndicador09", "");
  return "CBIndic09";
}

std::string BtAplica10Click(PanelRecord& record) {
  static constexpr NameKey kList = KeyOf("EdFinaliza10");
  std::string list = record.Text(kList);
  list += record.Text(KeyOf("EdCodigo10"));
  // Code as typed, then the value zero-padded to 12.
  AppendPreencheZeros(list, record.Text(KeyOf("EdValor10")), 12);
  // The second text line only travels behind a first line that says something.
  const std::string& text = record.Text(KeyOf("EdTexto10"));
  // A blank first line drops both lines; otherwise "{" opens two 40-character lines, adding 81
  // characters after the value.
  if (text.find_first_not_of(' ') != std::string::npos) {
    list += '{';
    AppendCompletaBrancos(list, text, 40);
    AppendCompletaBrancos(list, record.Text(KeyOf("EdTexto10_1")), 40);
  }
  record.SetText(kList, std::move(list));
  return {};
}

// Empties the list and returns focus to the code box for the next entry.
std::string BtLimpar10Click(PanelRecord& record) {
  record.SetText("EdFinaliza10", "");
  return "EdCodigo10";
}

}  // namespace ecf
