// Edit masks as the VCL reads them: what a masked box shows, what its text
// reads, where typing lands, which keys a position takes and how a paste is
// read. Pure text work, no widget.
#include <gtest/gtest.h>

#include "commands/edit_mask.h"

namespace ecf {
namespace {

struct ReadCase {
  const char* mask;
  const char* display;  // what the box shows
  const char* text;     // what the VCL reads
};

TEST(EditMask, ReadsTheTextAsTheVclDoes) {
  const ReadCase cases[] = {
      // Literals kept: every empty position reads as a space.
      {"99,99;1; ", "     ", "  ,  "},
      {"99,99;1; ", "10,00", "10,00"},
      {"99,99;1; ", "5 ,  ", "5 ,  "},
      {"99/99/9999;1;_", "__/__/____", "  /  /    "},
      {"99/99/9999;1;_", "14/12/2023", "14/12/2023"},
      {"99/99/9999;1;_", "14/1_/20__", "14/1 /20  "},
      {"99:99:99;1; ", "14:05:09", "14:05:09"},
      {"99/99/99;1; ", "  /  /  ", "  /  /  "},
      // Literals dropped: only what was typed, the empty end cut off.
      {"9999;0; ", "    ", ""},
      {"9999;0; ", "12  ", "12"},
      {"9999;0; ", "  12", "  12"},
      {"999;0; ", "007", "007"},
      {"99;0;_", "05", "05"},
      {"99;0;_", "__", ""},
      {"99;0;_", "5_", "5"},
      {"99/99/99;0; ", "14/12/23", "141223"},
      {"99/99/99;0; ", "14/12/  ", "1412"},
      // "!" keeps the blanks on the left.
      {"!99;1;_", "_5", " 5"},
      {"!99;1;_", "05", "05"},
  };
  for (const auto& c : cases) {
    const EditMask mask = EditMask::Parse(c.mask);
    EXPECT_EQ(mask.TextFromDisplay(c.display), c.text) << c.mask << " [" << c.display << "]";
  }
}

struct SetCase {
  const char* mask;
  const char* text;     // set into the box
  const char* display;  // what the box then shows
};

TEST(EditMask, LaysASetTextUnderTheMask) {
  const SetCase cases[] = {
      {"99,99;1; ", "  ,  ", "  ,  "},
      {"99/99/9999;1;_", "  /  /    ", "__/__/____"},
      {"99/99/9999;1;_", "14/12/2023", "14/12/2023"},
      {"99/99/9999;1;_", "", "__/__/____"},
      {"99/99/99;1; ", "14/12/00", "14/12/00"},
      {"9999;0; ", "0000", "0000"},
      {"9999;0; ", "12", "12  "},
      {"99;0;_", "05", "05"},
      {"99/99/99;0; ", "141223", "14/12/23"},
      // A character the position does not take leaves it empty.
      {"999;0; ", "1a3", "1 3"},
      {"!99;1;_", "5", "_5"},
      // No mask: the text stands as it is.
      {"", "anything", "anything"},
  };
  for (const auto& c : cases) {
    const EditMask mask = EditMask::Parse(c.mask);
    EXPECT_EQ(mask.DisplayFromText(c.text), c.display) << c.mask << " [" << c.text << "]";
    EXPECT_EQ(mask.TextFromDisplay(mask.DisplayFromText(c.text)), mask.TextFromDisplay(c.display)) << c.mask;
  }
}

TEST(EditMask, ParsesFieldsDirectivesAndEscapes) {
  const EditMask date = EditMask::Parse("99/99/9999;1;_");
  EXPECT_TRUE(date.SavesLiterals());
  EXPECT_EQ(date.Blank(), '_');
  EXPECT_EQ(date.Length(), 10);
  EXPECT_EQ(date.QtInputMask(), "00/00/0000;_");  // Qt's "0" is the optional digit
  EXPECT_EQ(date.EmptyDisplay(), "__/__/____");

  const EditMask digits = EditMask::Parse("9999;0; ");
  EXPECT_FALSE(digits.SavesLiterals());
  EXPECT_EQ(digits.Blank(), ' ');
  EXPECT_EQ(digits.QtInputMask(), "0000; ");
  EXPECT_EQ(EditMask::Parse("000;1;_").QtInputMask(), "999;_");  // required digits

  // Defaults: literals kept, "_" for a blank.
  const EditMask bare = EditMask::Parse("99-99");
  EXPECT_TRUE(bare.SavesLiterals());
  EXPECT_EQ(bare.Blank(), '_');

  // "!" is no position; letters that mean something to Qt are escaped as literals;
  // VCL letters map to their Qt counterparts; case switches pass through.
  EXPECT_EQ(EditMask::Parse("!99;1;_").Length(), 2);
  EXPECT_EQ(EditMask::Parse("\\A99;1;_").QtInputMask(), "\\A00;_");
  EXPECT_EQ(EditMask::Parse(">LL<>9;1;_").QtInputMask(), ">AA!0;_");
  EXPECT_EQ(EditMask::Parse(">LL;1;_").DisplayFromText("ab"), "AB");
  EXPECT_TRUE(EditMask::Parse("").IsEmpty());
}

struct CursorCase {
  const char* mask;
  const char* display;
  bool whole;
  int entry;        // where entering the box puts the cursor
  int clickAt;      // a click there...
  int clickPlaced;  // ...puts it here
};

TEST(EditMask, PutsTheCursorWhereTypingLands) {
  const CursorCase cases[] = {
      {"9999;0; ", "    ", false, 0, 3, 0},              // empty: at the start, wherever the click lands
      {"9999;0; ", "12  ", false, 2, 4, 2},              // partly typed: at its end
      {"9999;0; ", "12  ", false, 2, 1, 1},              // within the typed text: where clicked
      {"9999;0; ", "0012", true, 0, 4, 0},               // whole
      {"99/99/9999;1;_", "12/__/____", false, 3, 9, 3},  // past the literal
      {"99/99/9999;1;_", "12/05/____", false, 6, 10, 6},
      {"99/99/9999;1;_", "__/__/2023", false, 0, 10, 0},  // the end typed: the first blank
      {"99/99/9999;1;_", "12/__/2023", false, 3, 4, 4},   // a gap inside the typed text
      {"99:99:99;1; ", "10:20:30", true, 0, 2, 2},
      {"!99;1;_", "_5", false, 0, 2, 0},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " [" + c.display + "]");
    const EditMask mask = EditMask::Parse(c.mask);
    EXPECT_EQ(mask.IsWhole(c.display), c.whole);
    EXPECT_EQ(mask.EntryPosition(c.display), c.entry);
    EXPECT_EQ(mask.ClickPosition(c.display, c.clickAt), c.clickPlaced);
  }
  // A whole value: selected by the click that enters the box or one past its end.
  const EditMask digits = EditMask::Parse("9999;0; ");
  EXPECT_TRUE(digits.ClickSelectsAll("0012", 1, true));
  EXPECT_TRUE(digits.ClickSelectsAll("0012", 4, false));
  EXPECT_FALSE(digits.ClickSelectsAll("0012", 2, false));  // mending a digit
  EXPECT_FALSE(digits.ClickSelectsAll("12  ", 4, true));
  EXPECT_FALSE(EditMask::Parse("99/99;1;_").HasInputFrom(5));
  EXPECT_TRUE(EditMask::Parse("99/99;1;_").HasInputFrom(2));
}

struct PasteCase {
  const char* mask;
  const char* pasted;
  const char* display;  // what the box then shows; nullptr: refused, the box as it was
};

TEST(EditMask, ReadsAPasteAsTheValueItPlainlyIs) {
  const PasteCase cases[] = {
      // DD/MM/YY: a four-digit year shortened, blanks and separators
      // around dropped, short groups taking zeros, one run of digits.
      {"99/99/99;1; ", "01/12/2026", "01/12/26"},
      {"99/99/99;1; ", " 05/12/26 ", "05/12/26"},
      {"99/99/99;1; ", "1/12/26", "01/12/26"},
      {"99/99/99;1; ", "\t14/12/2023\r\n", "14/12/23"},
      {"99/99/99;1; ", "01-12-26", "01/12/26"},
      {"99/99/99;1; ", "01.12.2026", "01/12/26"},
      {"99/99/99;1; ", "/01/12/2026/", "01/12/26"},
      {"99/99/99;1; ", "01.12.2026.", nullptr},
      {"99/99/99;1; ", "011226", "01/12/26"},
      {"99/99/99;0; ", "29/02/24", "29/02/24"},  // tavo's box, literals out of its text
      {"99/99/99;1; ", "abc", nullptr},
      {"99/99/99;1; ", "", nullptr},
      {"99/99/99;1; ", "  ", nullptr},
      {"99/99/99;1; ", "01/12", nullptr},
      {"99/99/99;1; ", "01/12/2026 10:20", nullptr},
      {"99/99/99;1; ", "31/02/26", nullptr},  // no such day
      {"99/99/99;1; ", "29/02/25", nullptr},
      {"99/99/99;1; ", "00/12/26", nullptr},
      {"99/99/99;1; ", "01/13/26", nullptr},
      {"99/99/99;1; ", "01:12:26", nullptr},  // a time's separator in a date
      {"99/99/99;1; ", "01//12/26", nullptr},
      {"99/99/99;1; ", "01/12/202", nullptr},
      {"99/99/99;1; ", "1 de dez. 26", nullptr},
      // DD/MM/YYYY: the year whole, no century guessed.
      {"99/99/9999;1;_", "01/12/2026", "01/12/2026"},
      {"99/99/9999;1;_", "1/2/2024", "01/02/2024"},
      {"99/99/9999;1;_", "01122026", "01/12/2026"},
      {"99/99/9999;1;_", "29/02/2100", nullptr},
      {"99/99/9999;1;_", "01/12/26", nullptr},
      // Times.
      {"99:99:99;1; ", "10:20:30", "10:20:30"},
      {"99:99:99;1; ", " 9:05:00 ", "09:05:00"},
      {"99:99:99;1; ", "23.59.59", "23:59:59"},
      {"99:99:99;1; ", "24:00:00", nullptr},
      {"99:99:99;1; ", "10:60:00", nullptr},
      {"99:99:99;1; ", "10:20", nullptr},
      {"99:99:99;1; ", "10/20/30", nullptr},
      // Digits alone: reductions, the item, the time-out.
      {"9999;0; ", "12", "0012"},
      {"9999;0; ", " 0042\n", "0042"},
      {"9999;0; ", "12345", nullptr},
      {"9999;0; ", "1a", nullptr},
      {"9999;0; ", "-12", nullptr},  // a sign is not dropped: reductions have none
      {"999;0; ", "7", "007"},
      {"99;0;_", "15", "15"},
      {"99;0;_", "5", "05"},
      {"99;0;_", "15 s", nullptr},
      {"99;0;_", "100", nullptr},
      // A rate: decimals take zeros behind; the box's four digits in a run.
      {"99,99;1; ", "5", "05,00"},
      {"99,99;1; ", "12,5", "12,50"},
      {"99,99;1; ", "12.50", "12,50"},
      {"99,99;1; ", "1250", "12,50"},
      {"99,99;1; ", "123", nullptr},
      {"99,99;1; ", "1,234", nullptr},
      {"99,99;1; ", "5%", nullptr},
      // Another mask: each character where its position takes it.
      {">LL-99;1;_", "ab-12", "AB-12"},
      {">LL-99;1;_", "a1", nullptr},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " <- [" + c.pasted + "]");
    const auto shown = EditMask::Parse(c.mask).DisplayFromPaste(c.pasted);
    if (c.display) {
      ASSERT_TRUE(shown.has_value());
      EXPECT_EQ(*shown, c.display);
    } else {
      EXPECT_FALSE(shown.has_value()) << *shown;
    }
  }
}

struct PlainPasteCase {
  const char* pasted;
  const char* accepted;
  int room;
  const char* inserted;  // nullptr: refused
};

TEST(EditMask, APasteIntoABoxWithoutAMaskIsTakenWholeOrNotAtAll) {
  const PlainPasteCase cases[] = {
      {"12,50", "0123456789,.-", 8, "12,50"},
      {" 12,50\t\n", "0123456789,.-", 8, "12,50"},
      {"12a", "0123456789,.-", 8, nullptr},
      {"R$ 12,50", "0123456789,.-", 8, nullptr},
      {"123456789", "0123456789,.-", 8, nullptr},  // would be cut short
      {"12", "0123456789", 2, "12"},
      {"1.5", "0123456789", 2, nullptr},
      {"", "0123456789", 2, nullptr},
      // A text box takes any character; only line ends around are dropped.
      {" CAFÉ \n", "", 24, " CAFÉ "},
      {"AÇÚCAR", "", 6, "AÇÚCAR"},  // six characters, more bytes
      {"AÇÚCAR", "", 5, nullptr},
  };
  for (const PlainPasteCase& c : cases) {
    SCOPED_TRACE(std::string("[") + c.pasted + "] room " + std::to_string(c.room));
    const auto taken = PlainPaste(c.pasted, c.accepted, c.room);
    if (c.inserted) {
      ASSERT_TRUE(taken.has_value());
      EXPECT_EQ(*taken, c.inserted);
    } else {
      EXPECT_FALSE(taken.has_value()) << *taken;
    }
  }
}

struct KeyCase {
  const char* mask;
  char key;
  int cursor, selectionStart, selectionLength;
  bool taken;
};

TEST(EditMask, TakesOnlyKeysAPositionAccepts) {
  const KeyCase cases[] = {
      {"99/99/99;1; ", '5', 0, 0, 8, true},   // the whole value selected: a digit replaces it
      {"99/99/99;1; ", 'a', 0, 0, 8, false},  // a letter: the value stays selected
      {"99/99/99;1; ", '/', 0, 0, 8, false},  // a literal over a selection would only wipe it
      {"99/99/99;1; ", '/', 2, -1, 0, true},  // before the literal: the cursor moves past it
      {"99/99/99;1; ", '/', 1, -1, 0, true},  // typing "1/" moves on to the month
      {"99/99/99;1; ", ':', 1, -1, 0, false},
      {"99/99/99;1; ", ' ', 3, -1, 0, true},  // the blank clears an optional position
      {"99/99/99;1; ", ' ', 0, 0, 8, false},
      {"9999;0; ", 'x', 0, 0, 4, false},
      {"9999;0; ", '7', 4, -1, 0, false},  // past the last position
      {"99;0;_", '1', 0, 0, 2, true},
      {"99;0;_", 'q', 0, 0, 2, false},
      {">LL-99;1;_", 'x', 0, -1, 0, true},
      {">LL-99;1;_", '1', 0, -1, 0, true},  // the digits further on take it
      {">LL-99;1;_", 'x', 3, -1, 0, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " key '" + c.key + "' at " + std::to_string(c.cursor));
    EXPECT_EQ(EditMask::Parse(c.mask).TakesKey(c.key, c.cursor, c.selectionStart, c.selectionLength), c.taken);
  }
}

// The box in a window of its own, active, so that clicks give it the focus
// as they do on the screen.
}  // namespace
}  // namespace ecf
