// The printer's state: documents and their sums, the clock, the day's totals,
// and a new printer's fiscal memory and tables.
#include <algorithm>

#include "emulator/calendar.h"
#include "emulator/printer_state.h"

namespace ecf::emu {

// Stops at the first non-digit, so "0042XY" gives 42 and an empty or non-digit start gives 0.
long long ToNumber(const std::string& digits) {
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

long long Document::GrossCents() const {
  long long sum = 0;
  for (const Item& item : items) sum += item.cents;
  return sum;
}

// Counts each cancelled item at its amount less its own discount, which matches what it added to
// the net before it was cancelled.
long long Document::CancelledCents() const {
  long long sum = 0;
  for (const Item& item : items)
    if (item.cancelled) sum += item.cents - item.discountCents;
  return sum;
}

long long Document::ItemDiscountCents() const {
  long long sum = 0;
  for (const Item& item : items) sum += item.discountCents;
  return sum;
}

// NetCents is 0 for cancelled items. So items of 1000 and 500 (the 500 cancelled), with 100 of
// coupon discount and 50 surcharge, give 1000 - 100 + 50 = 950.
long long Document::SubtotalCents() const {
  long long sum = 0;
  for (const Item& item : items) sum += item.NetCents();
  return sum - couponDiscountCents + surchargeCents;
}

long long Document::PaidCents() const {
  long long sum = 0;
  for (const Payment& p : payments) sum += p.cents;
  return sum;
}

// Searches from the newest item, so it gives the latest one not cancelled, or nullptr when every
// item is cancelled or there are none.
const Item* Document::LastLiveItem() const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (!it->cancelled) return &*it;
  return nullptr;
}

// The clock is the host's local time plus the offset that command 35 sets, so the printer's time
// follows the host's time.
long long EmulatedPrinter::State::NowSeconds() const { return HostLocalSeconds() + clockOffsetSeconds; }

std::string EmulatedPrinter::State::Today() const { return Ddmmyy(TodayDays()); }

std::string EmulatedPrinter::State::Now() const {
  const Civil c = CivilFromSeconds(NowSeconds());
  return Digits(c.hour, 2) + Digits(c.minute, 2) + Digits(c.second, 2);
}

// Only the newest record is checked, since reductions are appended in date order.
bool EmulatedPrinter::State::ZDoneToday() const { return !memory.empty() && memory.back().date == Today(); }

Outcome Ok(const std::string& payload) { return {SuccessReply(SafePayload(payload)), false}; }
Outcome Fail(Err error) { return {ErrorReply(error), false}; }

// The reply stays empty and startsReading is set, so the caller gives the reading's first line as
// the reply.
Outcome StartReading(EmulatedPrinter::State& state, Reading reading) {
  state.reading = std::move(reading);
  return {std::string(), true};
}

std::string SafePayload(const std::string& text) {
  // The payload is cut first and then cleaned. Bytes of 0x80 and up are kept because the cast
  // makes them unsigned, so cp1252 letters pass through.
  std::string out = text.substr(0, kMaxPayloadChars);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '}') c = '?';
  }
  return out;
}

// 123456 gives "1.234,56", and -5 gives "-0,05". The dots go in every three digits, counted from
// the right of the whole part.
std::string Money(long long cents) {
  const bool negative = cents < 0;
  unsigned long long value =
      negative ? static_cast<unsigned long long>(-cents) : static_cast<unsigned long long>(cents);
  std::string whole = std::to_string(value / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ".");
  const unsigned long long fraction = value % 100;
  return (negative ? "-" : "") + whole + "," + (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

// Negative values print as zeros. A value too wide keeps its last digits, so Digits(1234567, 4) is
// "4567", and Digits(7, 3) is "007".
std::string Digits(long long value, int width) {
  std::string text = std::to_string(value < 0 ? 0 : value);
  if (static_cast<int>(text.size()) > width) return text.substr(text.size() - static_cast<size_t>(width));
  return std::string(static_cast<size_t>(width) - text.size(), '0') + text;
}

void AccountFiscalCoupon(EmulatedPrinter::State& state, const Document& coupon) {
  DayTotals& day = state.day;
  // Gross counts cancelled items too, and the cancellations are then kept apart. The day's
  // discount joins the item discounts and the coupon-wide discount.
  day.grossCents += coupon.GrossCents();
  day.cancelCents += coupon.CancelledCents();
  day.discountCents += coupon.ItemDiscountCents() + coupon.couponDiscountCents;
  day.surchargeCents += coupon.surchargeCents;
  day.coupons += 1;
  // Tax-code totals take the net of the live items only.
  for (const Item& item : coupon.items)
    if (!item.cancelled) day.byTaxCode[item.taxCode] += item.NetCents();
  for (const Payment& p : coupon.payments) day.byPaymentMode[p.mode] += p.cents;
  // The grand total grows by the gross, with cancelled items included, just as in PrefillState.
  state.grandTotalCents += coupon.GrossCents();
}

namespace {

// Cuts or pads with spaces to exactly `width`, so Padded("CHEQUE", 15) is "CHEQUE" followed by
// nine spaces.
std::string Padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// The same every run: a printer started twice reads the same memory.
unsigned Mix(unsigned value) {
  // Each output depends only on its input, with no host state, so the same reduction number always
  // gives the same record.
  value ^= value >> 16;
  value *= 0x7feb352dU;
  value ^= value >> 15;
  value *= 0x846ca68bU;
  value ^= value >> 16;
  return value;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> StandardChequeFormats() {
  // bank, then per printed line (value, two amount lines, payee, city) line
  // feeds, half line feed, column; then the columns of day, month, year.
  return {{"001", "2N522N102N101N101N30354555"},
          {"104", "2N502N102N101N101N28345060"},
          {"237", "2N552N082N101N101N32384858"},
          {"341", "2N542N102N081N101N30365262"}};
}

// The records are built from each reduction's number alone, so two new printers with the same
// options and the same day hold equal memories.
void PrefillState(EmulatedPrinter::State& s) {
  const int count = s.options.reductions;
  const long long today = s.TodayDays();
  long long grandTotal = 0;
  int coo = 0;
  // The spare capacity leaves room for reductions made later without an immediate reallocation.
  s.memory.reserve(static_cast<size_t>(count) + 16);
  for (int i = 1; i <= count; ++i) {
    const unsigned h = Mix(static_cast<unsigned>(i));
    FiscalRecord r;
    r.number = i;
    // Record `count` is dated yesterday and record 1 is dated `count` days ago, one per day.
    r.date = Ddmmyy(today - (count - i + 1));
    // Each amount comes from different bits of the same hash, so the fields of a record vary apart
    // from one another.
    r.grossCents = 40000 + h % 460000;
    r.cancelCents = (h >> 9) % 4 == 0 ? (h >> 3) % 5000 : 0;
    r.discountCents = (h >> 13) % 2000;
    r.surchargeCents = (h >> 7) % 5 == 0 ? (h >> 11) % 1500 : 0;
    r.coupons = 15 + static_cast<int>((h >> 17) % 40);
    // With 20 coupons a day, record 1 ends at COO 21 and record 2 at 42 or later.
    coo += r.coupons + 1;  // the coupons of the day and the reduction itself
    r.lastCoo = coo;
    grandTotal += r.grossCents;
    r.grandTotalCents = grandTotal;
    s.memory.push_back(r);
  }
  // The live counters continue from the last record, so the next document follows on from it.
  s.coo = coo;
  s.grandTotalCents = grandTotal;

  Programmed& p = s.programmed;
  p.saleParameters = {"S",
                      "001",
                      "N",
                      "N",
                      "R$   ",
                      "0000",
                      std::string(10, ' '),
                      std::string(10, ' '),
                      std::string(10, ' '),
                      std::string(10, ' '),
                      "N",
                      "N"};
  // Five header lines, each an attribute character and 40 text characters, all blank.
  p.header.assign(5, std::string(41, ' '));
  p.rates = {{"T01", "1800"}, {"T02", "1200"}, {"T03", "0700"}, {"S01", "0500"}};
  p.paymentLegends = {{"N", Padded("DINHEIRO", 15)}, {"S", Padded("CHEQUE", 15)}, {"S", Padded("CARTAO", 15)}};
  p.operationLegends = {Padded("SANGRIA", 15), Padded("SUPRIMENTO", 15), Padded("RECEBIMENTO", 15)};
  for (const auto& [bank, format] : StandardChequeFormats()) p.chequeFormats[bank] = format;
}

}  // namespace ecf::emu
