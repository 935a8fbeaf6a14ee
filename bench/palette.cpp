/*
 * Builds the palette's command buttons from the catalogue's palette entries inside the region
 * panel, keeps them in buttons_ keyed by command number, and adds three flat image buttons in a
 * fixed column. Each panel's Click and MouseUp become Clicked and Released signals carrying its
 * number. PressPaletteButton draws the pressed state by raising every button and then lowering
 * one, which also becomes the single Tab stop. The palette filters key presses on every command
 * button and moves the focus to the Neighbour button on a plain arrow key; that button then takes
 * the Tab stop.
 */
#include "bench/palette.h"

#include <QKeyEvent>
#include <QToolButton>
#include <climits>
#include <cstdlib>

#include "bench/artwork.h"
#include "bench/look.h"
#include "bench/text_boundary.h"
#include "commands/catalogue.h"
#include "platform/vcl/bevel_panel.h"

namespace bench {
namespace {

constexpr int kImageButtonLeft = 576;
constexpr int kImageButtonSize = 25;

// The image buttons take no focus, so neither Tab nor the arrow keys ever reach them; the tip
// serves as tooltip, accessible name and description.
QToolButton* ImageButton(QWidget* parent, const char* name, int top, const char* tip, Glyph glyph) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(kImageButtonLeft, top, kImageButtonSize, kImageButtonSize);
  b->setAutoRaise(true);  // flat until the mouse is over it
  b->setIcon(GlyphIcon(glyph));
  b->setIconSize(QSize(19, 19));
  b->setToolTip(Ui(tip));
  b->setFocusPolicy(Qt::NoFocus);
  SetAccessibleText(b, Ui(tip), Ui(tip));
  return b;
}

}  // namespace

Palette::Palette(vcl::BevelPanel* region) : QObject(region) {
  for (const ecf::CatalogueEntry* entry : ecf::PaletteEntries()) {
    auto* b = new vcl::BevelPanel(region);
    b->setObjectName(QString::fromStdString(entry->control));
    b->setGeometry(entry->left, entry->top, ecf::kPaletteButtonWidth, ecf::kPaletteButtonHeight);
    b->SetBorderSingle(true);
    b->SetCaption(FromCp1252(entry->caption));
    b->setFont(FormFontBold());
    b->setToolTip(FromCp1252(entry->hint));
    SetAccessibleText(b, FromCp1252(entry->caption), FromCp1252(entry->hint));
    b->SetKeyboardSelectable(true);
    b->installEventFilter(this);
    // The number is captured by value, so each lambda reports the button it was connected for.
    const int number = entry->number;
    connect(b, &vcl::BevelPanel::Click, this, [this, number] { emit Clicked(number); });
    connect(b, &vcl::BevelPanel::MouseUp, this,
            [this, number](Qt::MouseButton button) { emit Released(number, button); });
    buttons_[number] = b;
  }
  RaisePaletteButtons();
  // buttons_ is ordered by number, so the lowest command number is the first Tab stop; with no
  // entries the loop in SetTabStop does nothing.
  SetTabStop(buttons_.empty() ? nullptr : buttons_.begin()->second);

  btAjuda_ = ImageButton(region, "BtAjuda", 29, "Ajuda", Glyph::Help);
  btAjuda_->setVisible(false);  // made and never shown
  btKalvo_ = ImageButton(region, "BtKalvo", 52, "Sobre", Glyph::About);
  btSair_ = ImageButton(region, "BtSair", 77, "Sair do Programa", Glyph::Exit);
}

vcl::BevelPanel* Palette::Button(int number) const {
  const auto it = buttons_.find(number);
  return it == buttons_.end() ? nullptr : it->second;
}

void Palette::RaisePaletteButtons() {
  for (auto& [number, b] : buttons_) {
    b->SetBevels(vcl::Bevel::Raised, vcl::Bevel::Raised);
    b->SetCaptionColor(kNavy);
  }
}

// A number that is not on the palette leaves the Tab stop where it was, since SetTabStop runs only
// when the button is found.
void Palette::PressPaletteButton(int number) {
  RaisePaletteButtons();
  if (vcl::BevelPanel* b = Button(number)) {
    b->SetBevels(vcl::Bevel::Lowered, vcl::Bevel::Lowered);
    b->SetCaptionColor(kBlue);
    SetTabStop(b);
  }
}

void Palette::SetTabStop(vcl::BevelPanel* button) {
  // Only one button is in the Tab chain, so that Tab passes the palette in
  // one step; the arrow keys move within it.
  tabStop_ = button;
  for (auto& [number, b] : buttons_) b->setFocusPolicy(b == button ? Qt::TabFocus : Qt::NoFocus);
}

// Picks the button with the lowest cost, along + 4 x |across|. For example, from a centre at
// (100,50) with Right, a button at (160,52) costs 60 + 8 = 68 and one at (130,80) costs 30 + 120 =
// 150, so the first one wins.
vcl::BevelPanel* Palette::Neighbour(const vcl::BevelPanel* from, int key) const {
  const QPoint here = from->geometry().center();
  vcl::BevelPanel* best = nullptr;
  long bestCost = LONG_MAX;
  for (const auto& [number, b] : buttons_) {
    if (b == from) continue;
    const QPoint d = b->geometry().center() - here;
    // Along the key's way and across it; a button must lie a few pixels
    // that way (the off-grid ones stand a pixel or two off their row).
    int along = 0, across = 0;
    switch (key) {
      case Qt::Key_Right: along = d.x(), across = d.y(); break;
      case Qt::Key_Left: along = -d.x(), across = d.y(); break;
      case Qt::Key_Down: along = d.y(), across = d.x(); break;
      case Qt::Key_Up: along = -d.y(), across = d.x(); break;
      // A key that is not an arrow returns `from` before any button is weighed.
      default: return const_cast<vcl::BevelPanel*>(from);
    }
    // Buttons 4 pixels or less that way are skipped, so a button in the same column a pixel off is
    // never taken for Left or Right.
    if (along <= 4) continue;
    const long cost = along + 4L * std::abs(across);
    if (cost < bestCost) {
      bestCost = cost;
      best = b;
    }
  }
  return best ? best : const_cast<vcl::BevelPanel*>(from);
}

// The filter is installed only on the command panels, so the cast to BevelPanel below holds.
// Returning true consumes the arrow key, so the panel never sees it.
bool Palette::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Arrows with Ctrl, Alt or Shift pass through to the panel untouched.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return false;
  switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: break;
    default: return false;
  }
  auto* from = static_cast<vcl::BevelPanel*>(watched);
  vcl::BevelPanel* to = Neighbour(from, key->key());
  // At an edge `to` is `from`, so the focus and the Tab stop stay where they were.
  SetTabStop(to);
  to->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace bench
