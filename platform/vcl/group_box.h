// The VCL group box: an etched frame with the caption standing on its top
// line, blanks of the caption included (" Porta ").
#pragma once
#include <QGroupBox>

namespace vcl {

class GroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit GroupBox(const QString& caption, QWidget* parent = nullptr);
  // Never narrower than its caption with the frame around it.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vcl
