// The About box FormSobre: the product title, shadowed, and its version
// beside a picture. A modal tool window with a close box only, shown
// centred on the screen (not over the main window, as a dialog would be).
#pragma once
#include <QDialog>

class QLabel;

namespace bench {

class FormSobre : public QDialog {
  Q_OBJECT
 public:
  explicit FormSobre(QWidget* parent = nullptr);

  // The line under the picture that names the journal's file.
  void SetJournalText(const QString& text);

  void setVisible(bool visible) override;

 private:
  QLabel* journal_ = nullptr;
};

}  // namespace bench
