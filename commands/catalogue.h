// The command catalogue: every number the bench knows, with its palette
// button, hint, parameter panel, help title and "VER TAMBÉM" line, and the
// help index menu AjudaTotal. Constant data, built once; all texts cp1252.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ecf {

// Size of every command button of the palette, in pixels.
constexpr int kPaletteButtonWidth = 53;
constexpr int kPaletteButtonHeight = 26;

// What a command is, besides its texts: the lists the bench, ecfctl and the
// session window ask of it, kept in the catalogue's rows.
enum CommandTrait : unsigned {
  kInterruptsOnCancel = 1u << 0,  // "&Cancela" sends the interrupt: a reading may run on the printer
  kKeepsOwnCursor = 1u << 1,      // its palette button keeps the arrow cursor while the bench is busy
  kCapturedReading = 1u << 2,     // a reading the bench captures line by line (53), never one exchange
  kChangesFiscalState = 1u << 3,  // changes what the printer holds: coupons, items, reductions, programming
};

struct CatalogueEntry {
  int number = 0;                        // 1-31, 33-36, 38-53, 66 or 77
  std::string control;                   // palette button's object name ("Esc01", "ESc31", "TAVO"); "" for 66 and 77
  std::string handlerStem;               // stem of its Click/MouseUp handlers ("Esc31" for ESc31); "" for 66 and 77
  std::string caption;                   // "Esc.01" ... "Esc.52", "TAVO"; "" for 66 and 77
  std::string hint;                      // tooltip and status-bar text; "" for 66 and 77
  std::string panel;                     // "Panel01" ... "PanelTavo"; "" when the command has no panel
  std::optional<std::string> helpTitle;  // none: the help window keeps its previous title
  std::optional<std::string> crossReference;  // none: the cross-reference box stays empty
  int left = 0;                               // button's place within the palette region; 0/0 off the palette
  int top = 0;
  unsigned traits = 0;  // CommandTrait bits

  bool OnPalette() const { return !control.empty(); }
  bool Has(CommandTrait trait) const { return (traits & trait) != 0; }
  bool HasPanel() const { return !panel.empty(); }
};

// The entry of a number, or nullptr for any number the catalogue does not
// hold (0, 32, 37, 54-65, 67-76, above 77, negatives).
const CatalogueEntry* Lookup(int number);

// True when the catalogue holds `number` and it has `trait`.
bool HasTrait(int number, CommandTrait trait);

// The 51 palette entries in ascending number: 1-31, 33-36, 38-53.
const std::vector<const CatalogueEntry*>& PaletteEntries();

// Help index AjudaTotal.
enum class HelpIndexKind {
  Group,      // submenu: caption and children
  Separator,  // menu line, caption "-"
  Page,       // sets CurrentCommand to `number` and opens the help window
  TextSize,   // chooses the help text size, opens nothing
};

enum class HelpTextSize { Pequeno, Medio, Grande };

struct HelpIndexNode {
  HelpIndexKind kind = HelpIndexKind::Separator;
  std::string caption;                        // cp1252
  int number = 0;                             // Page only
  HelpTextSize size = HelpTextSize::Pequeno;  // TextSize only
  std::string objectName;                     // TextSize only: "Pequeno1", "Mdio1", "Grande1"
  bool checkedAtStart = false;                // TextSize only: "Pequeno"
  std::vector<HelpIndexNode> children;        // Group only, top to bottom
};

// The top-level items of AjudaTotal, top to bottom.
const std::vector<HelpIndexNode>& AjudaTotal();

}  // namespace ecf
