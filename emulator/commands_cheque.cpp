// Cheque and authentication commands: 20, 24-26, 44-46, 48, 49, 51, 52.
//
// Success payloads (after ".+0000"):
//   20, 26          authentications of the last document so far (2 digits)
//   24, 25, 44, 45, 52  nothing
//   46              bank (3) and its format (26, as sent in 45)
//   48              cheque formats in the table (3 digits)
//   49              type 0, 1, 2: the CMC7 line (34 characters; empty from the
//                   buffer when no cheque was read); type 3: nothing
//   51              the CMC7 line when asked for ("S"), else nothing
#include "emulator/calendar.h"
#include "emulator/printer_state.h"

namespace ecf::emu {

namespace {

using State = EmulatedPrinter::State;

constexpr int kMaxAuthentications = 4;

// A CMC7 line: "<" bank, agency "<" compensation, cheque number ">" account ":".
std::string ReadCmc7(State& s, const std::string& bank) {
  const long long serial = s.NowSeconds() % 1000000;
  s.cmc7 = "<" + bank + "00015<018" + Digits(serial, 7) + ">" + Digits(serial * 7919 % 1000000000000LL, 12) + ":";
  return s.cmc7;
}

// Fields of 24 from `first` on: bank, value, additional-information place,
// two lines, year digits, date DDMMYYYY.
Outcome PrintCheque(State& s, const Fields& f, size_t first) {
  if (!s.options.documentInPlace) return Fail(Err::NoPaper);
  const std::string& bank = f[first];
  if (!s.programmed.chequeFormats.count(bank)) return Fail(Err::NoChequeTable);
  if (ToNumber(f[first + 1]) == 0) return Fail(Err::BadValue);
  if (!DaysFromDdmmyyyy(f[first + 6])) return Fail(Err::BadDate);
  s.looseSheetOpen = true;
  return Ok();
}

Outcome Cheque(State& s, const Fields& f) { return PrintCheque(s, f, 0); }

Outcome ChequeWithCmc7(State& s, const Fields& f) {
  const Outcome printed = PrintCheque(s, f, 1);
  if (printed.reply != SuccessReply() || f[0] != "S") return printed;
  return Ok(ReadCmc7(s, f[1]));
}

// Authenticates the last document closed (coupon or receipt), up to four times.
Outcome Authenticate(State& s, const Fields&) {
  if (!s.options.documentInPlace) return Fail(Err::NoPaper);
  if (s.doc.kind != DocKind::None) return Fail(Err::CouponOpen);
  if (!s.lastDocumentAuthenticable || s.authentications >= kMaxAuthentications) return Fail(Err::NotAllowed);
  ++s.authentications;
  return Ok(Digits(s.authentications, 2));
}

Outcome RepeatAuthentication(State& s, const Fields& f) {
  if (s.authentications == 0) return Fail(Err::NotAllowed);
  return Authenticate(s, f);
}

Outcome CloseLooseSheet(State& s, const Fields&) {
  if (!s.looseSheetOpen) return Fail(Err::NotAllowed);
  s.looseSheetOpen = false;
  return Ok();
}

Outcome ChequeData(State& s, const Fields& f) {
  Programmed& p = s.programmed;
  p.payee = f[0];
  p.city = f[1];
  p.currencySingular = f[2];
  p.currencyPlural = f[3];
  return Ok();
}

Outcome ChequeFormat(State& s, const Fields& f) {
  s.programmed.chequeFormats[f[0]] = f.body.substr(3);
  return Ok();
}

// "S" and a bank number, or "N" and the position in the table (from 1).
Outcome ReadChequeFormat(State& s, const Fields& f) {
  const auto& formats = s.programmed.chequeFormats;
  if (f[0] == "S") {
    const auto found = formats.find(f[1]);
    if (found == formats.end()) return Fail(Err::NoChequeTable);
    return Ok(found->first + found->second);
  }
  const long long position = ToNumber(f[1]);
  if (position < 1 || position > static_cast<long long>(formats.size())) return Fail(Err::NoChequeTable);
  auto it = formats.begin();
  std::advance(it, position - 1);
  return Ok(it->first + it->second);
}

// "S" clears the table, "N" leaves it, "P" loads the standard one.
Outcome ChequeTable(State& s, const Fields& f) {
  auto& formats = s.programmed.chequeFormats;
  if (f[0] == "S") formats.clear();
  if (f[0] == "P")
    for (const auto& [bank, format] : StandardChequeFormats()) formats[bank] = format;
  return Ok(Digits(static_cast<long long>(formats.size()), 3));
}

// 0 the buffer, 1 read the cheque in place, 2 read it and put it out, 3 clean the sensor.
Outcome Cmc7(State& s, const Fields& f) {
  switch (f[0][0]) {
    case '0': return Ok(s.cmc7);
    case '3': return Ok();
    default:
      if (!s.options.documentInPlace) return Fail(Err::NoPaper);
      return Ok(ReadCmc7(s, "001"));
  }
}

Outcome ChequeLength(State& s, const Fields& f) {
  const long long mm = ToNumber(f[0]);
  if (mm < 100 || mm > 250) return Fail(Err::BadValue);
  s.programmed.chequeLengthMm = f[0];
  return Ok();
}

}  // namespace

std::vector<CommandDef> ChequeCommands() {
  return {
      {20, Authenticate}, {24, Cheque},         {25, CloseLooseSheet},  {26, RepeatAuthentication},
      {44, ChequeData},   {45, ChequeFormat},   {46, ReadChequeFormat}, {48, ChequeTable},
      {49, Cmc7},         {51, ChequeWithCmc7}, {52, ChequeLength},
  };
}

}  // namespace ecf::emu
