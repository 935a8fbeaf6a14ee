// The command palette inside the region ECF: the 51 command buttons (panels
// drawn raised or pressed) at their places, and the three image buttons.
// Clicks and releases go out by command number; what they mean is the main
// window's business.
//
// From the keyboard the palette is one stop of the Tab chain: Tab enters it
// at the button pressed last (at first Esc.01), the arrow keys move across
// its grid to the nearest button that way (the off-grid Esc.51, Esc.52 and
// TAVO included), and Space or Enter act as a left click.
#pragma once
#include <QObject>
#include <map>

class QEvent;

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

  // The button an arrow key leads to from `from` (Qt::Key_Left, _Right,
  // _Up, _Down): the nearest one that way, `from` itself at the edge.
  vcl::BevelPanel* Neighbour(const vcl::BevelPanel* from, int key) const;
  // The button Tab enters the palette at.
  vcl::BevelPanel* TabStop() const { return tabStop_; }

 signals:
  void Clicked(int number);
  void Released(int number, Qt::MouseButton button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetTabStop(vcl::BevelPanel* button);

  std::map<int, vcl::BevelPanel*> buttons_;
  vcl::BevelPanel* tabStop_ = nullptr;
  QToolButton* btAjuda_ = nullptr;
  QToolButton* btKalvo_ = nullptr;
  QToolButton* btSair_ = nullptr;
};

}  // namespace bench
