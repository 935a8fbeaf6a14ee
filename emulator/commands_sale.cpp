// Sale and receipt commands: the fiscal coupon (17, 01-05, 09-12), the
// transfer between payment modes (06) and the non-fiscal receipts (19, 07, 08).
//
// Success payloads (after ".+0000"):
//   01  item number (3 digits), coupon subtotal (12 digits, cents)
//   02, 03, 11  coupon subtotal (12)
//   04  cancelled item number (3), coupon subtotal (12)
//   05  C.O.O. of the cancelled coupon (6), its amount (12)
//   06, 08, 09  nothing
//   07  receipt subtotal (12)
//   10  total (12), paid so far (12), change (12)
//   12, 17, 19  C.O.O. of the document (6)
//
// Rules: a coupon is open by 17 and sells (01), discounts (02 item, 03
// coupon, once each), surcharges (11, once) and cancels items (04) until it
// is totalled by 10; 10 may be sent again to add payments, and takes
// payments below the total (the rest can follow in another 10); 12 refuses
// a coupon that is not totalled (0006) or whose payments do not reach its
// total (0007). Amounts are integer cents.
#include "emulator/printer_state.h"

namespace ecf::emu {

namespace {

using State = EmulatedPrinter::State;

// The open document must be of `kind` and, when `untotalled`, not totalled.
std::optional<Err> NeedOpen(const State& s, DocKind kind, bool untotalled = true) {
  if (s.doc.kind == DocKind::None) return Err::CouponNotOpen;
  if (s.doc.kind != kind) return Err::NotAllowed;
  if (untotalled && s.doc.totalled) return Err::CouponTotalled;
  return std::nullopt;
}

// A discount or surcharge: the value when given, else the percentage
// (two implied decimals) of `base`, rounded to the cent.
long long ValueOrPercentage(const std::string& percentage, const std::string& value, long long base) {
  const long long cents = ToNumber(value);
  if (cents > 0) return cents;
  return (base * ToNumber(percentage) + 5000) / 10000;
}

std::string Subtotal(const State& s) { return Digits(s.doc.SubtotalCents(), 12); }

Outcome Sell(State& s, const Fields& f) {
  if (auto e = NeedOpen(s, DocKind::Fiscal)) return Fail(*e);
  const long long quantityMilli = ToNumber(f[1]);
  const long long unitCents = ToNumber(f[2]);
  const long long totalCents = ToNumber(f[3]);
  if (quantityMilli == 0) return Fail(Err::BadValue);
  // The total field wins; without it the printer works it out.
  const long long cents = totalCents > 0 ? totalCents : (quantityMilli * unitCents + 500) / 1000;
  if (cents == 0) return Fail(Err::BadValue);
  if (s.doc.items.size() >= 999) return Fail(Err::NotAllowed);
  Item item;
  item.number = static_cast<int>(s.doc.items.size()) + 1;
  item.code = f[0];
  item.description = f[4];
  item.taxCode = f[5];
  item.cents = cents;
  s.doc.items.push_back(item);
  return Ok(Digits(item.number, 3) + Subtotal(s));
}

Outcome DiscountItem(State& s, const Fields& f) {
  if (auto e = NeedOpen(s, DocKind::Fiscal)) return Fail(*e);
  if (s.doc.items.empty() || s.doc.items.back().cancelled) return Fail(Err::NoSuchItem);
  Item& item = s.doc.items.back();
  if (item.discountCents > 0) return Fail(Err::NotAllowed);
  if (ToNumber(f[0]) > 10000) return Fail(Err::BadValue);
  const long long cents = ValueOrPercentage(f[0], f[1], item.cents);
  if (cents <= 0 || cents >= item.cents) return Fail(Err::BadValue);
  item.discountCents = cents;
  return Ok(Subtotal(s));
}

Outcome DiscountCoupon(State& s, const Fields& f) {
  if (auto e = NeedOpen(s, DocKind::Fiscal)) return Fail(*e);
  if (!s.doc.LastLiveItem()) return Fail(Err::NoSuchItem);
  if (s.doc.couponDiscountCents > 0) return Fail(Err::NotAllowed);
  if (ToNumber(f[0]) > 10000) return Fail(Err::BadValue);
  const long long subtotal = s.doc.SubtotalCents();
  const long long cents = ValueOrPercentage(f[0], f[1], subtotal);
  if (cents <= 0 || cents >= subtotal) return Fail(Err::BadValue);
  s.doc.couponDiscountCents = cents;
  return Ok(Subtotal(s));
}

// Form 0: nothing (the last item); form 1: the item number.
Outcome CancelItem(State& s, const Fields& f) {
  if (auto e = NeedOpen(s, DocKind::Fiscal)) return Fail(*e);
  Item* target = nullptr;
  if (f.form == 0) {
    target = const_cast<Item*>(s.doc.LastLiveItem());
  } else {
    const long long number = ToNumber(f[0]);
    if (number >= 1 && number <= static_cast<long long>(s.doc.items.size()))
      target = &s.doc.items[static_cast<size_t>(number - 1)];
  }
  if (!target || target->cancelled) return Fail(Err::NoSuchItem);
  // A coupon discount larger than what would be left: the total cannot go below zero.
  if (s.doc.SubtotalCents() - target->NetCents() <= 0 && s.doc.couponDiscountCents > 0) return Fail(Err::NotAllowed);
  target->cancelled = true;
  return Ok(Digits(target->number, 3) + Subtotal(s));
}

Outcome CancelCoupon(State& s, const Fields&) {
  if (s.doc.kind == DocKind::Fiscal) {
    const Document coupon = s.doc;
    AccountFiscalCoupon(s, coupon);
    s.day.cancelCents += coupon.SubtotalCents();
    s.doc = Document{};
    s.lastFiscal.reset();
    s.lastDocumentAuthenticable = false;
    return Ok(Digits(coupon.coo, 6) + Digits(coupon.SubtotalCents(), 12));
  }
  if (s.doc.kind != DocKind::None) return Fail(Err::NotAllowed);
  if (!s.lastFiscal) return Fail(Err::NothingToCancel);
  const Document coupon = *s.lastFiscal;
  s.day.cancelCents += coupon.SubtotalCents();
  for (const Payment& p : coupon.payments) s.day.byPaymentMode[p.mode] -= p.cents;
  s.lastFiscal.reset();
  s.lastDocumentAuthenticable = false;
  s.NextCoo();  // the cancellation prints a document of its own
  return Ok(Digits(coupon.coo, 6) + Digits(coupon.SubtotalCents(), 12));
}

// Moves part of a payment of the last coupon from one mode to another.
Outcome TransferPayment(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  if (!s.lastFiscal) return Fail(Err::NotAllowed);
  const std::string& from = f[0];
  const std::string& to = f[2];
  const long long cents = ToNumber(f[1]);
  if (cents == 0 || from == to) return Fail(Err::BadValue);
  auto& payments = s.lastFiscal->payments;
  Payment* source = nullptr;
  for (Payment& p : payments)
    if (p.mode == from && p.cents >= cents) source = &p;
  if (!source) return Fail(Err::BadValue);
  source->cents -= cents;
  payments.push_back({to, cents});
  s.day.byPaymentMode[from] -= cents;
  s.day.byPaymentMode[to] += cents;
  return Ok();
}

Outcome AddNonFiscal(State& s, const Fields& f) {
  if (auto e = NeedOpen(s, DocKind::NonFiscal)) return Fail(*e);
  const long long code = ToNumber(f[0]);
  if (code < 1 || code > static_cast<long long>(s.programmed.operationLegends.size())) return Fail(Err::BadValue);
  const long long cents = ToNumber(f[1]);
  if (cents == 0) return Fail(Err::BadValue);
  Item item;
  item.number = static_cast<int>(s.doc.items.size()) + 1;
  item.code = f[0];
  item.description = f[2];
  item.cents = cents;
  s.doc.items.push_back(item);
  return Ok(Subtotal(s));
}

// Form 0 (no body) ends a management report; form 1 prints a line into a
// bound receipt or a report, and opens a report when nothing is open.
Outcome PrintText(State& s, const Fields& f) {
  if (f.form == 0) {
    if (s.doc.kind == DocKind::None) return Fail(Err::CouponNotOpen);
    if (s.doc.kind != DocKind::Report) return Fail(Err::NotAllowed);
    s.doc = Document{};
    return Ok();
  }
  if (s.doc.kind == DocKind::None) {
    s.lastFiscal.reset();
    s.lastDocumentAuthenticable = false;
    s.doc = Document{};
    s.doc.kind = DocKind::Report;
    s.doc.coo = s.NextCoo();
  }
  if (s.doc.kind != DocKind::Report && s.doc.kind != DocKind::Bound) return Fail(Err::CouponOpen);
  ++s.doc.textLines;
  return Ok();
}

// "|" attribute "|", then entries each ending in "| ": an optional
// two-digit indicator, its text.
Outcome PrintIndicators(State& s, const Fields& f) {
  if (s.doc.kind == DocKind::None) return Fail(Err::CouponNotOpen);
  if (s.doc.kind != DocKind::Fiscal && s.doc.kind != DocKind::NonFiscal) return Fail(Err::NotAllowed);
  s.doc.indicators += f.body;
  return Ok();
}

// Payment entries: mode (2 digits), value (12 digits), and optionally "{"
// and two text lines of 40 characters.
Outcome Totalize(State& s, const Fields& f) {
  std::vector<Payment> entries;
  for (const std::vector<std::string>& entry : f.entries) entries.push_back({entry[0], ToNumber(entry[1])});
  if (s.doc.kind == DocKind::None) return Fail(Err::CouponNotOpen);
  if (s.doc.kind != DocKind::Fiscal && s.doc.kind != DocKind::NonFiscal) return Fail(Err::NotAllowed);
  if (!s.doc.LastLiveItem()) return Fail(Err::NoSuchItem);
  const long long modes = static_cast<long long>(s.programmed.paymentLegends.size());
  for (const Payment& p : entries) {
    const long long mode = ToNumber(p.mode);
    if (p.cents == 0 || mode < 1 || mode > modes) return Fail(Err::BadValue);
  }
  s.doc.totalled = true;
  for (const Payment& p : entries) s.doc.payments.push_back(p);
  return Ok(Digits(s.doc.SubtotalCents(), 12) + Digits(s.doc.PaidCents(), 12) + Digits(s.doc.ChangeCents(), 12));
}

Outcome Surcharge(State& s, const Fields& f) {
  if (auto e = NeedOpen(s, DocKind::Fiscal)) return Fail(*e);
  if (!s.doc.LastLiveItem()) return Fail(Err::NoSuchItem);
  if (s.doc.surchargeCents > 0) return Fail(Err::NotAllowed);
  const long long cents = ValueOrPercentage(f[1], f[2], s.doc.SubtotalCents());
  if (cents <= 0) return Fail(Err::BadValue);
  s.doc.surchargeCents = cents;
  return Ok(Subtotal(s));
}

// Body: nothing, or the second-coupon letter and up to eight message lines
// of an attribute and 40 characters.
Outcome Close(State& s, const Fields&) {
  Document& doc = s.doc;
  if (doc.kind == DocKind::None) return Fail(Err::CouponNotOpen);
  if (doc.kind == DocKind::Fiscal || doc.kind == DocKind::NonFiscal) {
    if (!doc.totalled) return Fail(Err::CouponNotTotalled);
    if (doc.PaidCents() < doc.SubtotalCents()) return Fail(Err::PaymentShort);
  }
  if (doc.kind == DocKind::Fiscal) {
    AccountFiscalCoupon(s, doc);
    s.lastFiscal = doc;
  } else if (doc.kind == DocKind::NonFiscal) {
    s.day.nonFiscalCents += doc.SubtotalCents();
    for (const Item& item : doc.items) s.day.byAccumulator[item.code] += item.NetCents();
    for (const Payment& p : doc.payments) s.day.byPaymentMode[p.mode] += p.cents;
  }
  const int coo = doc.coo;
  s.lastDocumentAuthenticable = doc.kind != DocKind::Report;
  s.authentications = 0;
  s.doc = Document{};
  return Ok(Digits(coo, 6));
}

Outcome OpenCoupon(State& s, const Fields&) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  // After the day's Z reduction, sales wait for the next day.
  if (s.ZDoneToday()) return Fail(Err::ZAlreadyDone);
  s.lastFiscal.reset();
  s.lastDocumentAuthenticable = false;
  s.doc = Document{};
  s.doc.kind = DocKind::Fiscal;
  s.doc.coo = s.NextCoo();
  return Ok(Digits(s.doc.coo, 6));
}

// Form 0: "00", a receipt of its own. Form 1: title, C.O.O. of the coupon it
// belongs to (blank: a receipt of its own), payment mode, consumer's
// CPF/CGC, installments.
Outcome OpenReceipt(State& s, const Fields& f) {
  if (auto e = NeedNoDocument(s)) return Fail(*e);
  Document doc;
  doc.kind = DocKind::NonFiscal;
  if (f.form == 1 && f[1].find_first_not_of(' ') != std::string::npos) {
    const long long coo = ToNumber(f[1]);
    if (coo == 0 || coo > s.coo) return Fail(Err::BadValue);
    doc.kind = DocKind::Bound;
    doc.boundTo = static_cast<int>(coo);
  }
  s.lastFiscal.reset();
  s.lastDocumentAuthenticable = false;
  doc.coo = s.NextCoo();
  s.doc = doc;
  return Ok(Digits(doc.coo, 6));
}

}  // namespace

std::vector<CommandDef> SaleCommands() {
  return {
      {1, Sell},         {2, DiscountItem}, {3, DiscountCoupon},
      {4, CancelItem},   {5, CancelCoupon}, {6, TransferPayment},
      {7, AddNonFiscal}, {8, PrintText},    {9, PrintIndicators},
      {10, Totalize},    {11, Surcharge},   {12, Close},
      {17, OpenCoupon},  {19, OpenReceipt},
  };
}

}  // namespace ecf::emu
