// The lines of the readings, as the printer would print them: the Leitura X,
// the fiscal-memory reading and the parameter listing. Plain upper-case
// Portuguese without accents, at most 48 columns except where a programmed
// text is longer.
#include <algorithm>

#include "emulator/calendar.h"
#include "emulator/printer_state.h"

namespace ecf::emu {

namespace {

using State = EmulatedPrinter::State;

// The integer part is the number divided by 100, and the decimals are copied from characters 2 and
// 3. With ToNumber reading "0725" as 725 this gives "7,25%". The input needs four characters.
std::string Percent(const std::string& fourDigits) {
  return std::to_string(ToNumber(fourDigits) / 100) + "," + fourDigits.substr(2, 2) + "%";
}

// Only trailing spaces go; leading ones stay, and an empty or all-space text becomes "".
std::string Trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// sub picks a line inside one record's block: 0 to 4 are fixed lines, and higher values are
// partial totalisers.
std::string RecordLine(const FiscalRecord& r, int sub) {
  switch (sub) {
    case 0:
      return "REDUCAO " + Digits(r.number, 4) + "  " + SlashedDate(r.date) + "  VENDA BRUTA " + Money(r.grossCents);
    case 1: return "  CANCELAMENTOS " + Money(r.cancelCents) + "  DESCONTOS " + Money(r.discountCents);
    case 2: return "  ACRESCIMOS " + Money(r.surchargeCents) + "  VENDA LIQUIDA " + Money(r.NetCents());
    case 3: return "  CUPONS " + Digits(r.coupons, 4) + "  COO FINAL " + Digits(r.lastCoo, 6);
    case 4: return "  GRANDE TOTAL " + Money(r.grandTotalCents);
    default: {
      // Partial totalisers: a share of the day's net sale, the same every run.
      const long long share = r.NetCents() * ((sub * 7) % 13) / 100;
      // Multiplication comes before division. Example: sub 5 gives (35 % 13) = 9, so with a net of
      // 10000 cents the share is 900 cents, labelled "001".
      return "  TOTALIZADOR PARCIAL " + Digits(sub - 4, 3) + "  " + Money(share);
    }
  }
}

}  // namespace

// Index counts from 0. Lines readings return a stored line, and at() throws past the end.
// Fiscal-memory readings lay out a title, the range line, perRecord lines for each record, and a
// period total at total - 1.
std::string ReadingLine(const State& s, const Reading& reading, long index) {
  if (reading.kind == Reading::Kind::Lines) return reading.lines.at(static_cast<size_t>(index));
  const int perRecord = s.options.linesPerRecord;
  if (index == 0) return "LEITURA DA MEMORIA FISCAL";
  if (index == 1) return reading.rangeLine;
  if (index == reading.total - 1) {
    long long gross = 0;
    // The range is inclusive at both ends: firstRecord 0 and lastRecord 2 sum three records.
    for (int i = reading.firstRecord; i <= reading.lastRecord; ++i)
      gross += s.memory[static_cast<size_t>(i)].grossCents;
    return "TOTAL DO PERIODO  VENDA BRUTA " + Money(gross);
  }
  // Example: with perRecord 5, index 8 gives k = 6, which is record firstRecord + 1 and sub 1, its
  // cancellations line.
  const long k = index - 2;
  const FiscalRecord& record = s.memory.at(static_cast<size_t>(reading.firstRecord + k / perRecord));
  return RecordLine(record, static_cast<int>(k % perRecord));
}

std::vector<std::string> LeituraXLines(const State& s) {
  const DayTotals& d = s.day;
  std::vector<std::string> lines = {
      "LEITURA X",
      "DATA " + SlashedDate(s.Today()) + "  HORA " + ColonTime(s.Now()) + "  COO " + Digits(s.coo, 6),
      "CONTADOR DE REDUCOES " + Digits(static_cast<long long>(s.memory.size()), 4),
      "CUPONS FISCAIS " + Digits(d.coupons, 4),
      "VENDA BRUTA DIARIA " + Money(d.grossCents),
      "CANCELAMENTOS " + Money(d.cancelCents),
      "DESCONTOS " + Money(d.discountCents),
      "ACRESCIMOS " + Money(d.surchargeCents),
      "VENDA LIQUIDA " + Money(d.NetCents()),
  };
  // One line per programmed rate, in programmed order. A code with no sale today prints zero
  // rather than being skipped.
  for (const Rate& rate : s.programmed.rates) {
    const auto found = d.byTaxCode.find(rate.code);
    lines.push_back(Trimmed(rate.code) + " " + Percent(rate.rate) + "  " +
                    Money(found == d.byTaxCode.end() ? 0 : found->second));
  }
  lines.push_back("NAO FISCAL " + Money(d.nonFiscalCents));
  // Payment legends are numbered from 1 as two digits, so legend 0 looks up mode "01" in
  // byPaymentMode.
  for (size_t i = 0; i < s.programmed.paymentLegends.size(); ++i) {
    const std::string mode = Digits(static_cast<long long>(i) + 1, 2);
    const auto found = d.byPaymentMode.find(mode);
    lines.push_back(mode + " " + Trimmed(s.programmed.paymentLegends[i].second) + "  " +
                    Money(found == d.byPaymentMode.end() ? 0 : found->second));
  }
  lines.push_back("GRANDE TOTAL " + Money(s.grandTotalCents));
  lines.push_back("FIM DA LEITURA X");
  return lines;
}

std::vector<std::string> ParameterLines(const State& s) {
  const Programmed& p = s.programmed;
  // The lines below read indexes 0 to 11 in a fixed display order, so at least twelve fields are
  // needed.
  const auto& sp = p.saleParameters;  // the fields of command 30
  std::vector<std::string> lines = {
      "PARAMETROS DO ECF",
      "ECF " + sp[1] + "  CENTAVOS " + sp[0] + "  CIFRAO " + sp[4],
      "CIFRAO NO CF " + sp[2] + "  QTDE/PRECO " + sp[3] + "  ITENS " + sp[5],
      "CNPJ " + sp[6] + "  IE " + sp[7],
      "IM " + sp[8] + "  CPF " + sp[9],
      "IOF " + sp[10] + "  ISS " + sp[11],
      "JORNAL " + p.journal + "  SALTOS " + p.lineFeeds + "  SEGUNDO CUPOM " + p.secondCoupon,
  };
  for (size_t i = 0; i < p.header.size(); ++i)
    lines.push_back("CABECALHO " + std::to_string(i + 1) + " " + p.header[i]);
  for (const Rate& rate : p.rates) lines.push_back("TAXA " + rate.code + " " + Percent(rate.rate));
  lines.push_back("CGC " + p.cgc);
  lines.push_back("IE " + p.ie);
  lines.push_back("IM " + p.im);
  lines.push_back("DATA " + SlashedDate(s.Today()) + "  HORA " + ColonTime(s.Now()) + "  VERAO " +
                  (p.daylightSaving ? "S" : "N"));
  for (size_t i = 0; i < p.operationLegends.size(); ++i)
    lines.push_back("OPERACAO NAO FISCAL " + Digits(static_cast<long long>(i) + 1, 2) + " " + p.operationLegends[i]);
  for (size_t i = 0; i < p.paymentLegends.size(); ++i)
    lines.push_back("PAGAMENTO " + Digits(static_cast<long long>(i) + 1, 2) + " " + p.paymentLegends[i].second +
                    "  VINCULADO " + p.paymentLegends[i].first);
  for (const NonFiscalLegend& legend : p.nonFiscalLegends)
    lines.push_back("LEGENDA NAO FISCAL " + legend.title + " " + legend.legend);
  // An empty logo extension prints as "000".
  lines.push_back("LOGOTIPO " + (p.logoExtension.empty() ? std::string("000") : p.logoExtension) + " " + p.logoData);
  lines.push_back("CHEQUE FAVORECIDO " + p.payee);
  lines.push_back("CHEQUE MUNICIPIO " + p.city);
  lines.push_back("CHEQUE MOEDA " + p.currencySingular + " " + p.currencyPlural);
  lines.push_back("CHEQUE COMPRIMENTO " + p.chequeLengthMm + " MM");
  for (const auto& [bank, format] : p.chequeFormats) lines.push_back("FORMATO CHEQUE BANCO " + bank + " " + format);
  lines.push_back("OPCOES NAO FISCAIS " + p.nonFiscalOptions);
  lines.push_back("FIM DOS PARAMETROS");
  return lines;
}

}  // namespace ecf::emu
