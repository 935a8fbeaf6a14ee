// Readings, status and drawer commands: 13-16 and 18 (with their capture
// forms), 21-23, 27-29, 41-43, 50.
//
// Success payloads (after ".+0000"):
//   13, 14 (ordinary form)  13: C.O.O. of the reading (6); 14: number of the new reduction (4)
//   15, 16 (ordinary form)  number of reductions printed (4)
//   13#, 15#, 16#, 18#      the first line of the reading; each ESC ".++}" the next; then ".]0000}"
//   18                      "ECF nnn CENTAVOS x VERAO x DATA dd/mm/yy HORA hh:mm:ss" and the rates "T01 18,00%"...
//   21, 41, 42              nothing
//   22, 43                  drawer: "1" open, "0" shut
//   23                      document open (1: "0" none, "1" fiscal coupon, "2" non-fiscal receipt,
//                           "3" bound receipt, "4" management report), totalled (S/N), Z made
//                           today (S/N), C.O.O. (6), reductions (4), date DDMMYY, time HHMMSS,
//                           daylight saving (S/N), a command waiting for ESC ".41S}" (S/N)
//   27 type 1-6             day's gross, cancellations, discounts, surcharges, net, non-fiscal (14 each)
//   27 type 7, 8, 9         grand total (18), C.O.O. (6), reductions (4)
//   27 type A-G             rate 1 to 7 of the rate table: code (3), day's total (14)
//   28 type A               document open (1, as 23) and its C.O.O. (6)
//   28 type B, D, E, F      subtotal, paid, change, still to pay (14 each)
//   28 type C               items registered (3), items cancelled (3)
//   29 type 1-D             a table, entries as programmed, as many whole entries as fit:
//                           1 rates, 2 payment legends, 3 operation legends, 4 non-fiscal
//                           legends, 5 header, 6 sale parameters, 7 registration data, 8 clock
//                           (DDMMYYHHMMSS and the daylight-saving flag), 9 cheque data,
//                           A non-fiscal options, B cheque length, C logo, D cheque formats;
//                           E-L hold no table (empty payload)
//   34, 50                  "AGUARDA CONFIRMACAO ESC.41": they take effect on ESC ".41S}"
#include <algorithm>

#include "emulator/calendar.h"
#include "emulator/printer_state.h"

namespace ecf::emu {

namespace {

using State = EmulatedPrinter::State;

// A new document ends the chance to cancel or authenticate the previous one.
int StartDocument(State& s) {
  s.lastFiscal.reset();
  s.lastDocumentAuthenticable = false;
  return s.NextCoo();
}

void OpenReport(State& s) {
  s.doc = Document{};
  s.doc.kind = DocKind::Report;
  s.doc.coo = s.NextCoo();
}

// "S" after the reading leaves a management report open (08 prints into
// it, 08 without text or 12 ends it); "#" is the capture form.
Outcome LeituraX(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  const int coo = StartDocument(s);
  if (f[0] == "#") {
    Reading reading;
    reading.lines = LeituraXLines(s);
    reading.total = static_cast<long>(reading.lines.size());
    return StartReading(s, std::move(reading));
  }
  if (f[0] == "S") OpenReport(s);
  return Ok(Digits(coo, 6));
}

// The date is the day the reduction closes: a real date, not before the
// last reduction; a second reduction for the same day is refused.
Outcome ReducaoZ(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  const auto days = DaysFromDdmmyy(f[1]);
  if (!days) return Fail(Err::BadDate);
  if (!s.memory.empty()) {
    const auto last = DaysFromDdmmyy(s.memory.back().date);
    if (last && *days < *last) return Fail(Err::BadDate);
    if (last && *days == *last) return Fail(Err::ZAlreadyDone);
  }
  if (s.memory.size() >= static_cast<size_t>(kMaxReductions)) return Fail(Err::NotAllowed);
  FiscalRecord r;
  r.number = static_cast<int>(s.memory.size()) + 1;
  r.date = f[1];
  r.grossCents = s.day.grossCents;
  r.cancelCents = s.day.cancelCents;
  r.discountCents = s.day.discountCents;
  r.surchargeCents = s.day.surchargeCents;
  r.coupons = s.day.coupons;
  r.lastCoo = StartDocument(s);
  r.grandTotalCents = s.grandTotalCents;
  s.memory.push_back(r);
  s.day = DayTotals{};
  if (f[0] == "S") OpenReport(s);
  return Ok(Digits(r.number, 4));
}

Outcome FiscalMemoryReading(State& s, int first, int last, bool capture, std::string rangeLine) {
  StartDocument(s);
  if (!capture) return Ok(Digits(last - first + 1, 4));
  Reading reading;
  reading.kind = Reading::Kind::FiscalMemory;
  reading.firstRecord = first;
  reading.lastRecord = last;
  reading.rangeLine = std::move(rangeLine);
  reading.total = FiscalReadingLines(last - first + 1, s.options.linesPerRecord);
  return StartReading(s, std::move(reading));
}

// A range is read as far as it lies within the fiscal memory; a range with
// no reduction in it is refused.
Outcome ReadingByReductions(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  const long long start = ToNumber(f[0]), end = ToNumber(f[1]);
  if (start > end) return Fail(Err::BadRange);
  const long long first = std::max<long long>(start, 1);
  const long long last = std::min<long long>(end, static_cast<long long>(s.memory.size()));
  if (first > last) return Fail(Err::BadRange);
  return FiscalMemoryReading(s, static_cast<int>(first - 1), static_cast<int>(last - 1), f.form == 1,
                             "REDUCOES " + Digits(first, 4) + " A " + Digits(last, 4));
}

Outcome ReadingByDates(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  const auto start = DaysFromDdmmyy(f[0]), end = DaysFromDdmmyy(f[1]);
  if (!start || !end) return Fail(Err::BadDate);
  if (*start > *end) return Fail(Err::BadRange);
  // The fiscal memory runs in date order.
  const auto dayOf = [](const FiscalRecord& r) { return DaysFromDdmmyy(r.date).value_or(0); };
  const auto begin = std::lower_bound(s.memory.begin(), s.memory.end(), *start,
                                      [&](const FiscalRecord& r, long long day) { return dayOf(r) < day; });
  const auto stop = std::upper_bound(s.memory.begin(), s.memory.end(), *end,
                                     [&](long long day, const FiscalRecord& r) { return day < dayOf(r); });
  if (begin >= stop) return Fail(Err::BadRange);
  return FiscalMemoryReading(s, static_cast<int>(begin - s.memory.begin()),
                             static_cast<int>(stop - s.memory.begin()) - 1, f.form == 1,
                             "PERIODO " + SlashedDate(f[0]) + " A " + SlashedDate(f[1]));
}

// The ordinary form prints the parameters and answers a summary; the
// capture form ESC ".18#}" (our addition) reads every one back, line by line.
Outcome Parameters(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  if (f.form == 1) {
    Reading reading;
    reading.lines = ParameterLines(s);
    reading.total = static_cast<long>(reading.lines.size());
    return StartReading(s, std::move(reading));
  }
  const Programmed& p = s.programmed;
  std::string summary = "ECF " + p.saleParameters[1] + " CENTAVOS " + p.saleParameters[0] + " VERAO " +
                        (p.daylightSaving ? "S" : "N") + " DATA " + SlashedDate(s.Today()) + " HORA " +
                        ColonTime(s.Now());
  for (const Rate& rate : p.rates) {
    const std::string entry =
        " " + rate.code + " " + std::to_string(ToNumber(rate.rate) / 100) + "," + rate.rate.substr(2) + "%";
    if (summary.size() + entry.size() > kMaxPayloadChars) break;
    summary += entry;
  }
  return Ok(summary);
}

Outcome OpenDrawer(State& s, const Fields&) {
  s.drawerOpenedAt = s.NowSeconds();
  return Ok();
}
Outcome DrawerStatus(State& s, const Fields&) { return Ok(s.DrawerOpen(s.drawerOpenedAt) ? "1" : "0"); }
Outcome OpenEcfDrawer(State& s, const Fields&) {
  s.ecfDrawerOpenedAt = s.NowSeconds();
  return Ok();
}
Outcome EcfDrawerStatus(State& s, const Fields&) { return Ok(s.DrawerOpen(s.ecfDrawerOpenedAt) ? "1" : "0"); }

char DocumentDigit(DocKind kind) {
  switch (kind) {
    case DocKind::None: return '0';
    case DocKind::Fiscal: return '1';
    case DocKind::NonFiscal: return '2';
    case DocKind::Bound: return '3';
    case DocKind::Report: return '4';
  }
  return '0';
}

std::string YesNo(bool value) { return value ? "S" : "N"; }

Outcome PrinterStatus(State& s, const Fields&) {
  return Ok(std::string(1, DocumentDigit(s.doc.kind)) + YesNo(s.doc.totalled) + YesNo(s.ZDoneToday()) +
            Digits(s.coo, 6) + Digits(static_cast<long long>(s.memory.size()), 4) + s.Today() + s.Now() +
            YesNo(s.programmed.daylightSaving) + YesNo(s.pending.has_value()));
}

Outcome Totals(State& s, const Fields& f) {
  const DayTotals& d = s.day;
  const char type = f[0][0];
  switch (type) {
    case '1': return Ok(Digits(d.grossCents, 14));
    case '2': return Ok(Digits(d.cancelCents, 14));
    case '3': return Ok(Digits(d.discountCents, 14));
    case '4': return Ok(Digits(d.surchargeCents, 14));
    case '5': return Ok(Digits(d.NetCents(), 14));
    case '6': return Ok(Digits(d.nonFiscalCents, 14));
    case '7': return Ok(Digits(s.grandTotalCents, 18));
    case '8': return Ok(Digits(s.coo, 6));
    case '9': return Ok(Digits(static_cast<long long>(s.memory.size()), 4));
    default: {
      const size_t index = static_cast<size_t>(type - 'A');
      if (index >= s.programmed.rates.size()) return Ok("   " + Digits(0, 14));
      const std::string& code = s.programmed.rates[index].code;
      const auto found = d.byTaxCode.find(code);
      return Ok(code + Digits(found == d.byTaxCode.end() ? 0 : found->second, 14));
    }
  }
}

Outcome Transaction(State& s, const Fields& f) {
  const Document& doc = s.doc;
  switch (f[0][0]) {
    case 'A': return Ok(std::string(1, DocumentDigit(doc.kind)) + Digits(doc.coo, 6));
    case 'B': return Ok(Digits(doc.SubtotalCents(), 14));
    case 'C': {
      const auto cancelled =
          std::count_if(doc.items.begin(), doc.items.end(), [](const Item& i) { return i.cancelled; });
      return Ok(Digits(static_cast<long long>(doc.items.size()), 3) + Digits(cancelled, 3));
    }
    case 'D': return Ok(Digits(doc.PaidCents(), 14));
    case 'E': return Ok(Digits(doc.ChangeCents(), 14));
    default: return Ok(Digits(std::max(0LL, doc.SubtotalCents() - doc.PaidCents()), 14));
  }
}

// Whole entries, as many as the reply holds.
std::string Entries(const std::vector<std::string>& entries) {
  std::string out;
  for (const std::string& entry : entries) {
    if (out.size() + entry.size() > kMaxPayloadChars) break;
    out += entry;
  }
  return out;
}

Outcome Tables(State& s, const Fields& f) {
  const Programmed& p = s.programmed;
  std::vector<std::string> entries;
  switch (f[0][0]) {
    case '1':
      for (const Rate& r : p.rates) entries.push_back(r.code + r.rate);
      break;
    case '2':
      for (const auto& [cnf, legend] : p.paymentLegends) entries.push_back(cnf + legend);
      break;
    case '3': entries = p.operationLegends; break;
    case '4':
      for (const NonFiscalLegend& l : p.nonFiscalLegends) entries.push_back(l.title + l.legend);
      break;
    case '5': entries = p.header; break;
    case '6': entries = p.saleParameters; break;
    case '7': entries = {p.cgc, p.ie, p.im}; break;
    case '8': entries = {s.Today() + s.Now() + (p.daylightSaving ? "S" : "N")}; break;
    case '9': entries = {p.payee, p.city, p.currencySingular, p.currencyPlural}; break;
    case 'A': entries = {p.nonFiscalOptions}; break;
    case 'B': entries = {p.chequeLengthMm}; break;
    case 'C': entries = {p.logoExtension, p.logoData}; break;
    case 'D':
      for (const auto& [bank, format] : p.chequeFormats) entries.push_back(bank + format);
      break;
    default: break;
  }
  return Ok(Entries(entries));
}

Outcome Confirm(State& s, const Fields& f) {
  std::optional<Pending> pending = std::move(s.pending);
  s.pending.reset();
  if (f[0] == "N") return Ok();
  if (!pending) return Fail(Err::NotAllowed);
  const Fields& w = pending->fields;
  if (pending->command == 34) {
    s.programmed.cgc = w[0];
    s.programmed.ie = w[1];
    s.programmed.im = w[2];
  } else if (pending->command == 50) {
    s.programmed.nonFiscalOptions = w.body;
  }
  return Ok();
}

Outcome NonFiscalOptions(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  s.pending = Pending{50, f};
  return Ok("AGUARDA CONFIRMACAO ESC.41");
}

}  // namespace

std::vector<CommandDef> ReadingCommands() {
  return {
      {13, LeituraX},   {14, ReducaoZ},     {15, ReadingByReductions}, {16, ReadingByDates},  {18, Parameters},
      {21, OpenDrawer}, {22, DrawerStatus}, {23, PrinterStatus},       {27, Totals},          {28, Transaction},
      {29, Tables},     {41, Confirm},      {42, OpenEcfDrawer},       {43, EcfDrawerStatus}, {50, NonFiscalOptions},
  };
}

}  // namespace ecf::emu
