// The About box FormSobre: the product title, shadowed, and its version
// beside a picture. A modal tool window with a close box only.
#pragma once
#include <QDialog>

namespace bench {

class FormSobre : public QDialog {
  Q_OBJECT
 public:
  explicit FormSobre(QWidget* parent = nullptr);
};

}  // namespace bench
