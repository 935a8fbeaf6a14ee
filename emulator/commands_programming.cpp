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

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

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
  const std::string& body = f.body;
  if (body.empty() || body.size() % 7 != 0) return Fail(Err::BadLayout);
  std::vector<Rate> entries;
  for (size_t at = 0; at < body.size(); at += 7) {
    Rate rate{body.substr(at, 3), body.substr(at + 3, 4)};
    if (Blank(rate.code) || !IsDigits(rate.rate)) return Fail(Err::BadLayout);
    entries.push_back(rate);
  }
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  std::vector<Rate> rates = s.programmed.rates;
  for (const Rate& entry : entries) {
    auto found = std::find_if(rates.begin(), rates.end(), [&](const Rate& r) { return r.code == entry.code; });
    if (found != rates.end())
      found->rate = entry.rate;
    else
      rates.push_back(entry);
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
  const std::string& body = f.body;
  if (body.empty() || (body[0] != 'S' && body[0] != 'N') || (body.size() - 1) % 15 != 0) return Fail(Err::BadLayout);
  if (body[0] == 'N' && body.size() == 1) return Fail(Err::BadLayout);
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  std::vector<std::string> legends = body[0] == 'S' ? std::vector<std::string>{} : s.programmed.operationLegends;
  for (size_t at = 1; at < body.size(); at += 15) legends.push_back(body.substr(at, 15));
  if (legends.size() > kMaxLegends) return Fail(Err::BadValue);
  s.programmed.operationLegends = legends;
  return Ok(Digits(static_cast<long long>(legends.size()), 2));
}

// Entries of the bound-receipt flag ("S"/"N") and a legend of 15, or of the
// legend alone (flag "N"); a legend already in the table gets the new flag.
Outcome PaymentLegends(State& s, const Fields& f) {
  const std::string& body = f.body;
  if (body.empty()) return Fail(Err::BadLayout);
  std::vector<std::pair<std::string, std::string>> entries;
  bool flagged = body.size() % 16 == 0;
  for (size_t at = 0; flagged && at < body.size(); at += 16)
    flagged = body[at] == 'S' || body[at] == 'N';
  if (flagged) {
    for (size_t at = 0; at < body.size(); at += 16) entries.push_back({body.substr(at, 1), body.substr(at + 1, 15)});
  } else if (body.size() % 15 == 0) {
    for (size_t at = 0; at < body.size(); at += 15) entries.push_back({"N", body.substr(at, 15)});
  } else {
    return Fail(Err::BadLayout);
  }
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  auto legends = s.programmed.paymentLegends;
  for (const auto& entry : entries) {
    auto found = std::find_if(legends.begin(), legends.end(), [&](const auto& l) { return l.second == entry.second; });
    if (found != legends.end())
      found->first = entry.first;
    else
      legends.push_back(entry);
  }
  if (legends.size() > kMaxLegends) return Fail(Err::BadValue);
  s.programmed.paymentLegends = legends;
  return Ok(Digits(static_cast<long long>(legends.size()), 2));
}

// Extension (3 digits) and the logo's data in hexadecimal digits, at most 200.
Outcome Logo(State& s, const Fields& f) {
  const std::string& body = f.body;
  if (body.size() < 3 || !IsDigits(body.substr(0, 3)) || body.size() > 203) return Fail(Err::BadLayout);
  const std::string data = body.substr(3);
  if (data.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return Fail(Err::BadLayout);
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  s.programmed.logoExtension = body.substr(0, 3);
  s.programmed.logoData = data;
  return Ok();
}

// Entries of 46: "+" adds (title, legend), "=" puts the new legend in place
// of the title's legend, "-" takes the title's legend out. All or nothing.
Outcome NonFiscalLegends(State& s, const Fields& f) {
  const std::string& body = f.body;
  if (body.empty() || body.size() % 46 != 0) return Fail(Err::BadLayout);
  for (size_t at = 0; at < body.size(); at += 46)
    if (body[at] != '+' && body[at] != '=' && body[at] != '-') return Fail(Err::BadLayout);
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  auto legends = s.programmed.nonFiscalLegends;
  for (size_t at = 0; at < body.size(); at += 46) {
    const std::string title = body.substr(at + 1, 15), key = body.substr(at + 16, 15), fresh = body.substr(at + 31, 15);
    const auto found = std::find_if(legends.begin(), legends.end(),
                                    [&](const NonFiscalLegend& l) { return l.title == title && l.legend == key; });
    if (body[at] == '+') {
      if (found == legends.end()) legends.push_back({title, key});
    } else if (found == legends.end()) {
      return Fail(Err::NoSuchItem);
    } else if (body[at] == '=') {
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
  const Field flag = FlagField();
  Layout header = {flag, DigitField(1), flag};
  for (int line = 0; line < 5; ++line) {
    header.push_back(TextField(1));
    header.push_back(TextField(40));
  }
  return {
      {30, {{flag, DigitField(3), flag, flag, TextField(5), DigitField(4), TextField(10), TextField(10), TextField(10),
             TextField(10), flag, flag}},
       SaleParameters},
      {31, {header}, Header},
      {33, {}, RateTable},
      {34, {{TextField(22), TextField(21), TextField(16)}}, Registration},
      {35, {{DigitField(6), DigitField(6)}}, SetClock},
      {36, {{flag}}, DaylightSaving},
      {38, {}, OperationLegends},
      {39, {}, PaymentLegends},
      {40, {}, Logo},
      {47, {}, NonFiscalLegends},
  };
}

}  // namespace ecf::emu
