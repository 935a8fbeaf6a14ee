// One reading request for every program: the range as people write it in,
// the range as the command carries it out, and back from a command.
#include <gtest/gtest.h>

#include "capture/reading_request.h"
#include "protocol/frames.h"

namespace ecf::capture {
namespace {

// Reductions are padded to four digits ("1" gives "0001"), and more than four are refused. Dates
// are taken as DDMMAA or DD/MM/AAAA with one-digit day or month padded, so "1/12/23" gives
// "011223". A four-digit year is cut to two, while eight digits without slashes are refused. A day
// that no month has, as 31/02, is refused too.
TEST(ReadingRequest, TakesEveryFormOfARangeAndRefusesWhatIsNone) {
  const struct {
    ReadingKind kind;
    const char* start;
    const char* end;
    const char* carriedStart;  // null: refused
    const char* carriedEnd;
    // A piece of the refusal message. An empty piece matches any message, accepted cases included.
    const char* says;
  } cases[] = {
      {ReadingKind::ByReductions, "1", "40", "0001", "0040", ""},
      {ReadingKind::ByReductions, "0001", "9999", "0001", "9999", ""},
      {ReadingKind::ByReductions, "12345", "1", nullptr, nullptr,
       "a redução inicial deve ser um número de até quatro dígitos"},
      {ReadingKind::ByReductions, "1", "}\x1b.14N}", nullptr, nullptr, "a redução final"},
      {ReadingKind::ByReductions, "", "1", nullptr, nullptr, "recebido ''"},
      {ReadingKind::ByDates, "011223", "141223", "011223", "141223", ""},
      {ReadingKind::ByDates, "01/12/2023", "1/12/23", "011223", "011223", ""},
      {ReadingKind::ByDates, "290200", "290224", "290200", "290224", ""},
      {ReadingKind::ByDates, "310223", "010323", nullptr, nullptr,
       "a data inicial deve ser uma data DDMMAA ou DD/MM/AAAA"},
      {ReadingKind::ByDates, "011223", "01122023", nullptr, nullptr, "a data final"},
      {ReadingKind::ByDates, "011223", "\x1b[2J", nullptr, nullptr, "\\e[2J"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end);
    ReadingRequest request;
    const std::string problem = ParseReadingRequest(c.kind, c.start, c.end, request);
    // A null carriedStart marks a refused range; only the message is checked then.
    if (!c.carriedStart) {
      EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
      continue;
    }
    ASSERT_EQ(problem, "");
    EXPECT_EQ(request.start, c.carriedStart);
    EXPECT_EQ(request.end, c.carriedEnd);
    // Back from its own command, the same request.
    EXPECT_EQ(ReadingOfCommand(request.Command()), request);
  }
  // LeituraX takes no range, so empty start and end are accepted. Its words are the command number
  // alone.
  ReadingRequest x;
  ASSERT_EQ(ParseReadingRequest(ReadingKind::LeituraX, "", "", x), "");
  EXPECT_EQ(x.Command(), CaptureLeituraX());
  EXPECT_EQ(x.Words(), "13");
}

TEST(ReadingRequest, OnlyACaptureFormCommandCarriesARequest) {
  // Words() gives the command number, then the start and end as the command carries them.
  EXPECT_EQ(ReadingOfCommand(CaptureByReductions("0001", "0040"))->Words(), "15 0001 0040");
  EXPECT_EQ(ReadingOfCommand(CaptureByDates("011223", "141223"))->Words(), "16 011223 141223");
  // None of these carries a request. The first puts the range in one unsplit field.
  // CaptureByReductions("1", "40") does not pad, so its range is not four digits. The dates give a
  // 32nd day, then a letter among the digits, then another command number, and last a text without
  // a frame.
  for (const std::string& command :
       {CommandFrame("15", "00010040"), CaptureByReductions("1", "40"), CaptureByDates("311223", "320123"),
        CaptureByReductions("00a1", "0040"), CommandFrame("17", "#"), std::string("13#}")}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(ReadingOfCommand(command).has_value());
  }
}

}  // namespace
}  // namespace ecf::capture
