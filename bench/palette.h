// The command palette inside the region ECF: the 51 command buttons (panels
// drawn raised or pressed) at their places, and the three image buttons.
// Clicks and releases go out by command number; what they mean is the main
// window's business.
#pragma once
#include <QObject>
#include <map>

class QToolButton;

namespace vcl {
class BevelPanel;
}

namespace bench {

class Palette : public QObject {
  Q_OBJECT
 public:
  // Builds the buttons inside `region` (the panel ECF).
  explicit Palette(vcl::BevelPanel* region);

  // The command button of a number, or nullptr off the palette.
  vcl::BevelPanel* Button(int number) const;
  const std::map<int, vcl::BevelPanel*>& Buttons() const { return buttons_; }

  // Every command button raised: inner and outer bevel raised, caption navy.
  void RaisePaletteButtons();
  // Raises them all, then draws the number's button pressed (bevels
  // lowered, caption blue); a number off the palette leaves all raised.
  void PressPaletteButton(int number);

  QToolButton* BtAjuda() const { return btAjuda_; }
  QToolButton* BtKalvo() const { return btKalvo_; }
  QToolButton* BtSair() const { return btSair_; }

 signals:
  void Clicked(int number);
  void Released(int number, Qt::MouseButton button);

 private:
  std::map<int, vcl::BevelPanel*> buttons_;
  QToolButton* btAjuda_ = nullptr;
  QToolButton* btKalvo_ = nullptr;
  QToolButton* btSair_ = nullptr;
};

}  // namespace bench
