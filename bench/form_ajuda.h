// The help window FormAjuda: a tool window that shows one help page. Its
// pages come with their own change; for now it is the window alone.
#pragma once
#include <QWidget>

namespace bench {

class FormAjuda : public QWidget {
  Q_OBJECT
 public:
  explicit FormAjuda(QWidget* parent = nullptr);
};

}  // namespace bench
