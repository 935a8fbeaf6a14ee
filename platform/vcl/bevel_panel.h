// The VCL panel: a rectangle with an optional single border, an outer and
// an inner bevel (raised or lowered), a background colour and a caption
// drawn centred in its own colour. It takes no keyboard focus. Mouse events
// come in the VCL's order: a left press released over the panel gives
// Click, then MouseUp; every release gives MouseUp, wherever the pointer
// is, since the panel keeps the mouse from press to release. A popup menu
// attached to the panel opens after the MouseUp of a right click.
//
// A panel made keyboard-selectable takes the focus by Tab and shows it with
// a focus frame (unfocused it looks the same); Space or Enter then act as a
// left click: Click, then MouseUp of the left button.
#pragma once
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QMenu>

namespace vcl {

enum class Bevel { None, Raised, Lowered };

class BevelPanel : public QWidget {
  Q_OBJECT
 public:
  explicit BevelPanel(QWidget* parent = nullptr);

  void SetBevels(Bevel inner, Bevel outer);
  Bevel BevelInner() const { return inner_; }
  Bevel BevelOuter() const { return outer_; }
  void SetBorderSingle(bool single);
  bool BorderSingle() const { return borderSingle_; }

  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }
  void SetCaptionColor(const QColor& color);
  QColor CaptionColor() const { return captionColor_; }
  void SetColor(const QColor& color);  // background

  void SetKeyboardSelectable(bool on);
  bool KeyboardSelectable() const { return keyboard_; }

  void SetPopupMenu(QMenu* menu) { popup_ = menu; }
  QMenu* PopupMenu() const { return popup_; }

  // The rectangle inside the border and the bevels.
  QRect InnerRect() const;

 signals:
  void Click();
  void MouseUp(Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  Bevel inner_ = Bevel::None;
  Bevel outer_ = Bevel::Raised;
  bool borderSingle_ = false;
  QString caption_;
  QColor captionColor_ = Qt::black;
  bool leftPressed_ = false;
  bool keyboard_ = false;
  QPointer<QMenu> popup_;
};

}  // namespace vcl
