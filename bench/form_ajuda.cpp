#include "bench/form_ajuda.h"

#include "bench/text_boundary.h"

namespace bench {

FormAjuda::FormAjuda(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("FormAjuda");
  setWindowTitle(Ui("AJUDA"));
  setFixedSize(488, 407);
}

}  // namespace bench
