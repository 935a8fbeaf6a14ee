// The About box FormSobre: the product title, shadowed, and its version
// beside a picture. A modal tool window with a close box only, shown
// centred on the screen (not over the main window, as a dialog would be).
#pragma once
#include <QDialog>

namespace bench {

class FormSobre : public QDialog {
  Q_OBJECT
 public:
  explicit FormSobre(QWidget* parent = nullptr);

  void setVisible(bool visible) override;
};

}  // namespace bench
