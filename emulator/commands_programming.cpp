// Programming commands: 30, 31, 33-36, 38-40, 47. The values are kept as
// received and read back by 18 (capture form), 29 and the readings.
//
// Success payloads (after ".+0000"):
//   30, 31, 35, 36, 40  nothing
//   33                  rates in the table (2 digits)
//   34                  "AGUARDA CONFIRMACAO ESC.41" (takes effect on ESC ".41S}")
//   38, 39, 47          legends in the table (2 digits)
//
// None is taken while a document is open (0003).
#include <algorithm>

#include "emulator/calendar.h"
#include "emulator/printer_state.h"

namespace ecf::emu {

namespace {

using State = EmulatedPrinter::State;

constexpr size_t kMaxRates = 16;
constexpr size_t kMaxLegends = 20;

Outcome SaleParameters(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  s.programmed.saleParameters = f.values;
  return Ok();
}

Outcome Header(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  Programmed& p = s.programmed;
  p.journal = f[0];
  p.lineFeeds = f[1];
  p.secondCoupon = f[2];
  p.header.clear();
  for (size_t i = 3; i + 1 < f.values.size(); i += 2) p.header.push_back(f[i] + f[i + 1]);
  return Ok();
}

// Entries of a code (3 characters) and a rate (4 digits); a code already
// in the table gets the new rate.
Outcome RateTable(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  std::vector<Rate> rates = s.programmed.rates;
  for (const std::vector<std::string>& entry : f.entries) {
    const Rate rate{entry[0], entry[1]};
    auto found = std::find_if(rates.begin(), rates.end(), [&](const Rate& r) { return r.code == rate.code; });
    if (found != rates.end())
      found->rate = rate.rate;
    else
      rates.push_back(rate);
  }
  if (rates.size() > kMaxRates) return Fail(Err::BadValue);
  s.programmed.rates = rates;
  return Ok(Digits(static_cast<long long>(rates.size()), 2));
}

Outcome Registration(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  s.pending = Pending{34, f};
  return Ok("AGUARDA CONFIRMACAO ESC.41");
}

// HHMMSS DDMMYY; the clock may not go back before the last reduction.
Outcome SetClock(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  const auto time = SecondsFromHhmmss(f[0]);
  const auto days = DaysFromDdmmyy(f[1]);
  if (!time || !days) return Fail(Err::BadDate);
  if (!s.memory.empty()) {
    const auto last = DaysFromDdmmyy(s.memory.back().date);
    if (last && *days < *last) return Fail(Err::BadDate);
  }
  s.clockOffsetSeconds = *days * 86400 + *time - HostLocalSeconds();
  return Ok();
}

// Entering daylight saving time puts the clock one hour forward; leaving it, back.
Outcome DaylightSaving(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  const bool enter = f[0] == "S";
  if (enter != s.programmed.daylightSaving) s.clockOffsetSeconds += enter ? 3600 : -3600;
  s.programmed.daylightSaving = enter;
  return Ok();
}

// "S" (clear the table first) or "N", then legends of 15 characters.
Outcome OperationLegends(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  std::vector<std::string> legends = f[0] == "S" ? std::vector<std::string>{} : s.programmed.operationLegends;
  for (const std::vector<std::string>& entry : f.entries) legends.push_back(entry[0]);
  if (legends.size() > kMaxLegends) return Fail(Err::BadValue);
  s.programmed.operationLegends = legends;
  return Ok(Digits(static_cast<long long>(legends.size()), 2));
}

// Form 0: entries of the bound-receipt flag ("S"/"N") and a legend of 15;
// form 1: legends alone (flag "N"). A legend already in the table gets the
// new flag.
Outcome PaymentLegends(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  auto legends = s.programmed.paymentLegends;
  for (const std::vector<std::string>& entry : f.entries) {
    const std::pair<std::string, std::string> legend =
        f.form == 0 ? std::make_pair(entry[0], entry[1]) : std::make_pair(std::string("N"), entry[0]);
    auto found = std::find_if(legends.begin(), legends.end(), [&](const auto& l) { return l.second == legend.second; });
    if (found != legends.end())
      found->first = legend.first;
    else
      legends.push_back(legend);
  }
  if (legends.size() > kMaxLegends) return Fail(Err::BadValue);
  s.programmed.paymentLegends = legends;
  return Ok(Digits(static_cast<long long>(legends.size()), 2));
}

// Extension (3 digits) and the logo's data in hexadecimal digits, at most 200.
Outcome Logo(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  s.programmed.logoExtension = f[0];
  s.programmed.logoData = f[1];
  return Ok();
}

// Entries of 46: "+" adds (title, legend), "=" puts the new legend in place
// of the title's legend, "-" takes the title's legend out. All or nothing.
Outcome NonFiscalLegends(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  auto legends = s.programmed.nonFiscalLegends;
  for (const std::vector<std::string>& entry : f.entries) {
    const std::string& sign = entry[0];
    const std::string &title = entry[1], &key = entry[2], &fresh = entry[3];
    const auto found = std::find_if(legends.begin(), legends.end(),
                                    [&](const NonFiscalLegend& l) { return l.title == title && l.legend == key; });
    if (sign == "+") {
      if (found == legends.end()) legends.push_back({title, key});
    } else if (found == legends.end()) {
      return Fail(Err::NoSuchItem);
    } else if (sign == "=") {
      found->legend = fresh;
    } else {
      legends.erase(found);
    }
  }
  if (legends.size() > kMaxLegends) return Fail(Err::BadValue);
  s.programmed.nonFiscalLegends = legends;
  return Ok(Digits(static_cast<long long>(legends.size()), 2));
}

}  // namespace

std::vector<CommandDef> ProgrammingCommands() {
  return {
      {30, SaleParameters}, {31, Header},           {33, RateTable},      {34, Registration}, {35, SetClock},
      {36, DaylightSaving}, {38, OperationLegends}, {39, PaymentLegends}, {40, Logo},         {47, NonFiscalLegends},
  };
}

}  // namespace ecf::emu
