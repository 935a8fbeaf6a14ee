/*
 * Checks the helpers that turn typed text into the printer's fixed-width fields. PreencheZeros
 * drops blanks, dots and commas and pads on the left with zeros, and CompletaBrancos pads on the
 * right with blanks. FormataValor and FormataQtde lay out amounts with two and three decimals.
 * Each test runs a table of input, width and expected text; in the cases shown, an input longer
 * than the width comes back whole rather than cut.
 */
#include <gtest/gtest.h>

#include "protocol/formatters.h"

namespace ecf {
namespace {

// One row: the input, the field width and the text the formatter must return.
struct Case {
  std::string input;
  int width;
  std::string expected;
};

std::string Sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

TEST(Formatters, PreencheZeros) {
  const std::vector<Case> cases = {{"", 4, "0000"},
                                   {"12", 4, "0012"},
                                   {"  ,  ", 4, "0000"},
                                   {"10,00", 4, "1000"},
                                   {"   2,000", 7, "0002000"},
                                   {"1.234,56", 12, "000000123456"},
                                   {"3 ", 2, "03"},
                                   {"12345", 4, "12345"},
                                   {"abc,d.e", 4, "abcde"},
                                   // Short fields are laid out on the stack, long ones in the string: both sides
                                   // of the bound.
                                   {std::string(64, '7'), 64, std::string(64, '7')},
                                   {std::string(65, '7'), 4, std::string(65, '7')},
                                   {"1,5", 64, std::string(62, '0') + "15"},
                                   {"1,5", 65, std::string(63, '0') + "15"},
                                   {std::string(40, ' ') + "9" + std::string(40, '.'), 3, "009"}};
  // A failing row prints its input between quotes so that trailing blanks show.
  for (const auto& c : cases) EXPECT_EQ(PreencheZeros(c.input, c.width), c.expected) << "'" << c.input << "'";
  // Appending keeps what the string held.
  std::string fields = "ab";
  // The append forms add the formatted field after what fields already holds: "ab" + "0015" + "x
  // ".
  AppendPreencheZeros(fields, "1,5", 4);
  AppendCompletaBrancos(fields, "x", 3);
  EXPECT_EQ(fields, "ab0015x  ");
}

TEST(Formatters, CompletaBrancosAndStrippers) {
  EXPECT_EQ(CompletaBrancos("", 4), Sp(4));
  EXPECT_EQ(CompletaBrancos("ab", 4), "ab  ");
  // A longer input is not cut to the width.
  EXPECT_EQ(CompletaBrancos("abcdef", 4), "abcdef");
  EXPECT_EQ(RetiraSeparadores("1.234,56"), "123456");
  EXPECT_EQ(RetiraSeparadores("abc"), "abc");
  EXPECT_EQ(RetiraBrancos(" 1 2 3 "), "123");
  EXPECT_EQ(RetiraBrancos("12 "), "12");
  EXPECT_EQ(RetiraBrancos("   "), "");
}

TEST(Formatters, FormataValor) {
  // Rows where the digits are read as cents: "1234" gives 12,34, and so do "1,234" and "1.234,5",
  // whose digits also count as cents. Grouping dots appear only when the text fits the width.
  // "123456789" makes "1.234.567,89", exactly 12 characters, while "1234567890" would need 13 with
  // dots, so it comes out as " 12345678,90".
  const std::vector<Case> cases = {
      {"", 12, Sp(8) + "0,00"},
      {"5", 12, Sp(8) + "0,05"},
      {"1234", 12, Sp(7) + "12,34"},
      {"12.5", 12, Sp(7) + "12,50"},
      {"12,5", 12, Sp(7) + "12,50"},
      {"123456", 12, Sp(4) + "1.234,56"},
      {"1234,5", 12, Sp(4) + "1.234,50"},
      {"123456789", 12, "1.234.567,89"},
      {"1234567890", 12, " 12345678,90"},
      {"12345678901", 12, "123456789,01"},
      {"-1234", 12, Sp(6) + "-12,34"},
      {"10.", 5, "10,00"},
      {"5 ,  ", 5, " 5,00"},
      {"10,5 ", 5, "10,50"},
      {"    1.234,56", 12, "    1.234,56"},
      {"1,234", 12, Sp(7) + "12,34"},
      {"12-", 5, "-0,12"},
      {"1.234,5", 12, Sp(6) + "123,45"},
      {"1234567", 12, Sp(3) + "12.345,67"},
      {"12345678", 12, Sp(2) + "123.456,78"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormataValor(c.input, c.width), c.expected) << "'" << c.input << "'";
}

TEST(Formatters, FormataQtde) {
  // Quantities take three decimals in the same way: "1234" gives 1,234 and "2." gives 2,000.
  // "1,2345", with four decimals, is read as 12,345.
  const std::vector<Case> cases = {{"2.", 8, Sp(3) + "2,000"},    {"2,5", 8, Sp(3) + "2,500"},
                                   {"12.5", 8, Sp(2) + "12,500"}, {"1234", 8, Sp(3) + "1,234"},
                                   {"", 8, Sp(3) + "0,000"},      {"-3", 8, Sp(2) + "-0,003"},
                                   {"   2,000", 8, "   2,000"},   {"1,2345", 8, Sp(2) + "12,345"}};
  for (const auto& c : cases) EXPECT_EQ(FormataQtde(c.input, c.width), c.expected) << "'" << c.input << "'";
}

}  // namespace
}  // namespace ecf
