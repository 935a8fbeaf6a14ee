#include "bench/palette.h"

#include <QToolButton>

#include "bench/artwork.h"
#include "bench/look.h"
#include "bench/text_boundary.h"
#include "commands/catalogue.h"
#include "platform/vcl/bevel_panel.h"

namespace bench {
namespace {

constexpr int kImageButtonLeft = 576;
constexpr int kImageButtonSize = 25;

QToolButton* ImageButton(QWidget* parent, const char* name, int top, const char* tip, Glyph glyph) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(kImageButtonLeft, top, kImageButtonSize, kImageButtonSize);
  b->setAutoRaise(true);  // flat until the mouse is over it
  b->setIcon(GlyphIcon(glyph));
  b->setIconSize(QSize(19, 19));
  b->setToolTip(Ui(tip));
  b->setFocusPolicy(Qt::NoFocus);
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
    const int number = entry->number;
    connect(b, &vcl::BevelPanel::Click, this, [this, number] { emit Clicked(number); });
    connect(b, &vcl::BevelPanel::MouseUp, this, [this, number](Qt::MouseButton button) { emit Released(number, button); });
    buttons_[number] = b;
  }
  RaisePaletteButtons();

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

void Palette::PressPaletteButton(int number) {
  RaisePaletteButtons();
  if (vcl::BevelPanel* b = Button(number)) {
    b->SetBevels(vcl::Bevel::Lowered, vcl::Bevel::Lowered);
    b->SetCaptionColor(kBlue);
  }
}

}  // namespace bench
