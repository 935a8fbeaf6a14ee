// Inside the emulated printer: its state and the table of command handlers.
// Every handler gets the state and the body already checked against the
// command's layout (commands/command_layouts.h) and cut into its fields,
// and gives back the reply.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "emulator/printer.h"
#include "emulator/replies.h"
#include "protocol/digits.h"

namespace ecf::emu {

// The body of a command cut by the form of its layout that it matched.
struct Fields {
  int form = 0;                                   // index of the matching form among the command's forms
  std::string body;                               // the whole body
  std::vector<std::string> values;                // one text per field of the form's own run
  std::vector<std::vector<std::string>> entries;  // each repeated entry's fields, in order

  const std::string& operator[](size_t i) const { return values.at(i); }
};

// Digits (then anything) to a number; 0 when none.
long long ToNumber(const std::string& digits);

enum class DocKind {
  None,
  Fiscal,     // cupom fiscal (17)
  NonFiscal,  // comprovante não fiscal não vinculado (19 "00" or without C.O.O.)
  Bound,      // comprovante não fiscal vinculado a um cupom (19 with C.O.O.)
  Report,     // relatório gerencial (08 with nothing open, 13 or 14 with "S")
};

struct Item {
  int number = 0;
  std::string code;  // product code, or the accumulator code of 07
  std::string description;
  std::string taxCode;  // "T01"; "" for non-fiscal accumulators
  long long cents = 0;  // amount of the item
  long long discountCents = 0;
  bool cancelled = false;
  long long NetCents() const { return cancelled ? 0 : cents - discountCents; }
};

struct Payment {
  std::string mode;  // two digits
  long long cents = 0;
};

struct Document {
  DocKind kind = DocKind::None;
  int coo = 0;
  int boundTo = 0;  // C.O.O. of the coupon a bound receipt belongs to
  std::vector<Item> items;
  long long couponDiscountCents = 0;
  long long surchargeCents = 0;
  bool totalled = false;
  std::vector<Payment> payments;
  std::string indicators;
  int textLines = 0;

  long long GrossCents() const;      // every item as sold, cancelled ones too
  long long CancelledCents() const;  // items cancelled
  long long ItemDiscountCents() const;
  long long SubtotalCents() const;  // what is owed now
  long long PaidCents() const;
  long long ChangeCents() const { return PaidCents() > SubtotalCents() ? PaidCents() - SubtotalCents() : 0; }
  const Item* LastLiveItem() const;
};

struct DayTotals {
  long long grossCents = 0;
  long long cancelCents = 0;
  long long discountCents = 0;
  long long surchargeCents = 0;
  long long nonFiscalCents = 0;
  int coupons = 0;
  std::map<std::string, long long> byTaxCode;
  std::map<std::string, long long> byPaymentMode;
  std::map<std::string, long long> byAccumulator;
  long long NetCents() const { return grossCents - cancelCents - discountCents + surchargeCents; }
};

struct Rate {
  std::string code;  // three characters, as programmed ("T01")
  std::string rate;  // four digits, two implied decimals
};

struct NonFiscalLegend {
  std::string title;   // 15 characters
  std::string legend;  // 15 characters
};

// Everything the programming commands store, as received.
struct Programmed {
  // 30: the 57 characters of the body, cut into its fields
  std::vector<std::string> saleParameters;
  // 31
  std::string journal = "S", lineFeeds = "0", secondCoupon = "N";
  std::vector<std::string> header;                                  // five lines, attribute and 40 characters each
  std::vector<Rate> rates;                                          // 33
  std::string cgc, ie, im;                                          // 34
  bool daylightSaving = false;                                      // 36
  std::vector<std::string> operationLegends;                        // 38, 15 characters each
  std::vector<std::pair<std::string, std::string>> paymentLegends;  // 39: CNF flag, legend
  std::string logoExtension, logoData;                              // 40
  std::vector<NonFiscalLegend> nonFiscalLegends;                    // 47
  std::string payee, city, currencySingular, currencyPlural;        // 44
  std::map<std::string, std::string> chequeFormats;                 // 45: bank -> 26 characters of format
  std::string nonFiscalOptions = "SSSSS";                           // 50
  std::string chequeLengthMm = "175";                               // 52
};

// A reading in capture form: the line texts are made one by one as they are
// asked for, so that a reading of 100,000 lines costs no memory.
struct Reading {
  enum class Kind { Lines, FiscalMemory } kind = Kind::Lines;
  std::vector<std::string> lines;  // Kind::Lines
  int firstRecord = 0;             // Kind::FiscalMemory: indexes into the fiscal memory
  int lastRecord = 0;
  std::string rangeLine;  // second line of a fiscal-memory reading
  long total = 0;         // number of lines
  long next = 0;          // 0-based index of the next line to give
};

// A command (34, 50) that waits for ESC ".41S}" to take effect.
struct Pending {
  int command = 0;
  Fields fields;
};

struct EmulatedPrinter::State {
  PrinterOptions options;
  long long clockOffsetSeconds = 0;  // printer time = host local time + offset

  std::vector<FiscalRecord> memory;
  DayTotals day;
  long long grandTotalCents = 0;
  int coo = 0;  // operation counter: the last document's number

  Document doc;                        // the document open now (kind None when none)
  std::optional<Document> lastFiscal;  // the last closed fiscal coupon, while it may be cancelled
  bool lastDocumentAuthenticable = false;
  int authentications = 0;  // of the last document

  // When the drawers were opened (21, 42), in clock seconds; the cashier
  // shuts a drawer kDrawerOpenSeconds later.
  long long drawerOpenedAt = kNeverOpened;
  long long ecfDrawerOpenedAt = kNeverOpened;
  static constexpr long long kNeverOpened = -1;
  static constexpr long long kDrawerOpenSeconds = 30;
  bool DrawerOpen(long long openedAt) const {
    return openedAt != kNeverOpened && NowSeconds() - openedAt < kDrawerOpenSeconds;
  }
  bool looseSheetOpen = false;  // 24 / 51 until 25
  std::string cmc7;             // last CMC7 line read (49, 51)

  Programmed programmed;
  std::optional<Reading> reading;
  std::optional<Pending> pending;

  long long NowSeconds() const;
  long long TodayDays() const { return NowSeconds() / 86400; }
  std::string Today() const;  // DDMMYY
  std::string Now() const;    // HHMMSS
  int NextCoo() {
    coo = coo >= 999999 ? 1 : coo + 1;
    return coo;
  }
  bool ZDoneToday() const;
};

// What a handler gives back.
struct Outcome {
  std::string reply;           // the whole reply frame
  bool startsReading = false;  // a reading was set up: the reply is its first line
};

Outcome Ok(const std::string& payload = {});
Outcome Fail(Err error);
Outcome StartReading(EmulatedPrinter::State& state, Reading reading);

using Handler = Outcome (*)(EmulatedPrinter::State& state, const Fields& fields);

// The handler of a command; its layout is the one of the same number in
// commands/command_layouts.h.
struct CommandDef {
  int number = 0;
  Handler handle = nullptr;
};

// One table per group of commands, one file each.
std::vector<CommandDef> SaleCommands();         // 01-12, 17, 19
std::vector<CommandDef> ReadingCommands();      // 13-16, 18, 21-23, 27-29, 41-43, 50
std::vector<CommandDef> ProgrammingCommands();  // 30, 31, 33-36, 38-40, 47
std::vector<CommandDef> ChequeCommands();       // 20, 24-26, 44-46, 48, 49, 51, 52

// Most commands need no coupon or receipt open.
inline std::optional<Err> NeedNoDocument(const EmulatedPrinter::State& s) {
  if (s.doc.kind != DocKind::None) return Err::CouponOpen;
  return std::nullopt;
}

// Texts that go into replies: bytes that would break the frame or the line
// ("}", ESC, XON, XOFF, other control bytes) become "?"; the payload is cut
// so that the reply keeps within 255 characters.
std::string SafePayload(const std::string& text);
constexpr size_t kMaxPayloadChars = 255 - 7;

// Money as a report shows it: "1.234,56".
std::string Money(long long cents);
// A number as `width` digits.
std::string Digits(long long value, int width);

// The cheque table the printer comes with (48 "P" loads it again).
std::vector<std::pair<std::string, std::string>> StandardChequeFormats();
// Fills the fiscal memory and the programmed tables of a new printer.
void PrefillState(EmulatedPrinter::State& state);
// The text of line `index` (0-based) of the reading.
std::string ReadingLine(const EmulatedPrinter::State& state, const Reading& reading, long index);
// The lines of the Leitura X and of the parameter listing.
std::vector<std::string> LeituraXLines(const EmulatedPrinter::State& state);
std::vector<std::string> ParameterLines(const EmulatedPrinter::State& state);

// Settles a closed fiscal coupon into the day's totals.
void AccountFiscalCoupon(EmulatedPrinter::State& state, const Document& coupon);

}  // namespace ecf::emu
