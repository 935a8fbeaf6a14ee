// The emulated printer's replies: the frame and the error table.
//
// Every reply is "." + status + four-character code + payload + "}":
//   status "+" success (code "0000"), "-" error (code = error number),
//   "]" end of a reading (code "0000").
// The payload of an error is its short Portuguese message. The help page of
// the printer's messages is written from this table; keep them in step.
#pragma once
#include <string>
#include <vector>

namespace ecf::emu {

struct ErrorDef {
  const char* code;     // four digits
  const char* message;  // UTF-8 source text; sent in cp1252
  const char* meaning;  // when it is given (for the help page)
};

// The whole table, in code order.
const std::vector<ErrorDef>& ErrorTable();

enum class Err {
  UnknownCommand,     // 0001
  BadLayout,          // 0002 length or digits where digits belong
  CouponOpen,         // 0003 a coupon or receipt is already open
  CouponNotOpen,      // 0004 needs an open coupon
  CouponTotalled,     // 0005 the coupon is totalled; no more items
  CouponNotTotalled,  // 0006 closing needs the total first
  PaymentShort,       // 0007 payments do not reach the total
  NoSuchItem,         // 0008 item number does not exist or was cancelled
  NothingToCancel,    // 0009 no previous coupon to cancel
  BadValue,           // 0010 a zero or impossible amount
  BadDate,            // 0011 a date or time that does not exist
  BadRange,           // 0012 start after end, or outside the fiscal memory
  ReadingRunning,     // 0013 a reading is running; only ESC ".++}" or ESC ".41N}"
  NoReading,          // 0014 ESC ".++}" with no reading running
  ZAlreadyDone,       // 0015 the day's Z reduction was already made
  NoChequeTable,      // 0016 no cheque format for that bank
  NoPaper,            // 0017 no cheque or sheet in place
  ReadFault,          // 0018 a reading line could not be produced
  NotAllowed,         // 0019 not allowed in the printer's present state
};

std::string SuccessReply(const std::string& payload = {});  // ".+0000" payload "}"
std::string ErrorReply(Err error);                          // ".-" code message "}"
std::string EndOfReadingReply();                            // ".]0000}"

}  // namespace ecf::emu
