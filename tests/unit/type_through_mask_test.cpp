// Typing through a mask lays each typed character out by its position
// alone. Held here against the straightforward way: set the character in
// what the box shows, read the box's text and lay it out again, for every
// position typed, over the panels' masks and masks of every kind.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>

#include "commands/compose_actions.h"
#include "commands/edit_mask.h"
#include "commands/panel_def.h"

namespace ecf {
namespace {

std::string TypedTheLongWay(const std::string& written, const std::string& value, int& lost) {
  lost = 0;
  const EditMask mask = EditMask::Parse(written);
  if (mask.IsEmpty()) return value;
  const std::string empty = mask.EmptyDisplay();
  std::string display = empty;
  auto isInput = [&](std::size_t i) { return empty[i] == mask.Blank(); };
  auto takenAt = [&](std::size_t i, char c) -> char {
    std::string candidate = display;
    candidate[i] = c;
    const std::string laid = mask.DisplayFromText(mask.TextFromDisplay(candidate));
    if (i >= laid.size() ||
        std::toupper(static_cast<unsigned char>(laid[i])) != std::toupper(static_cast<unsigned char>(c)))
      return '\0';
    return laid[i];
  };
  std::size_t cursor = 0;
  for (char c : value) {
    std::size_t next = cursor;
    while (next < display.size() && !isInput(next)) ++next;
    if (next < display.size()) {
      if (const char taken = takenAt(next, c)) {
        display[next] = taken;
        cursor = next + 1;
        continue;
      }
    }
    std::size_t literal = cursor;
    while (literal < display.size() && (isInput(literal) || empty[literal] != c)) ++literal;
    if (literal < display.size()) {
      cursor = literal + 1;
      continue;
    }
    ++lost;
  }
  return mask.TextFromDisplay(display);
}

TEST(TypeThroughMask, LaysOutEveryCharacterAsTheRoundTripDoes) {
  std::set<std::string> masks = {// Literals kept or dropped, blanks of every kind, "!" on either.
                                 "99/99/9999;1;_", "99/99/99;1; ", "999;0; ", "!999;0; ", "!99,99;1;_", "!99/99;0;_",
                                 // Case switches, letters, any character, escaped and fixed-blank literals.
                                 ">LL<ll<>aa;1;_", ">CCC-ccc;0;*", "AA\\9aa;1;_", "99_99;1; ", "ccc_ccc;0; ",
                                 "#99,99;1;_",
                                 // A literal that is the blank, an escaped ";", a blank that is a letter.
                                 "99-99;1;-", "99\\;99;1;_", "LL99;1;a", ">LL99;1;a", "0000;1;0", ""};
  for (const PanelDef& panel : AllPanels())
    for (const ControlDef& control : panel.controls)
      if (!control.mask.empty()) masks.insert(control.mask);

  const std::string alphabet = "0123456789aZz/:,.-+ _;*!\\\xE7\xC7";
  std::mt19937 random(20261217);
  for (const std::string& written : masks) {
    for (int round = 0; round < 400; ++round) {
      std::string value(random() % 14, ' ');
      for (char& c : value) c = alphabet[random() % alphabet.size()];
      int lost = -1, lostTheLongWay = -2;
      const std::string typed = TypeThroughMask(written, value, lost);
      ASSERT_EQ(typed, TypedTheLongWay(written, value, lostTheLongWay))
          << "mask '" << written << "', '" << value << "'";
      ASSERT_EQ(lost, lostTheLongWay) << "mask '" << written << "', '" << value << "'";
    }
  }
}

}  // namespace
}  // namespace ecf
