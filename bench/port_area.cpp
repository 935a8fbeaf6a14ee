/*
 * Builds the port strip across the top of the form: a raised panel holding a group box with five
 * port radios, a two-digit time-out box and a borderless panel of two handshake radios. The port
 * radios sit in an exclusive button group with ids 1 to 5, and com_ keeps them by port minus one
 * for Com, CheckedPort and the silent setters. User actions come out as signals: a newly checked
 * port, a click on the port already checked, or a handshake choice. UncheckPorts and CheckPort
 * change the radios with their signals blocked, so the program can show a port without it seeming
 * chosen by the user.
 */
#include "bench/port_area.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "bench/look.h"
#include "bench/text_boundary.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/group_box.h"
#include "platform/vcl/masked_edit.h"

namespace bench {
namespace {

// A group box that keeps the focus itself when given it, as the window's
// activation does, instead of handing it to a radio inside (an arrow key
// would then switch ports).
class FocusHoldingGroupBox : public vcl::GroupBox {
 public:
  using vcl::GroupBox::GroupBox;

 protected:
  // Calls QWidget's handler directly, skipping the group box base class's own focus-in handling.
  void focusInEvent(QFocusEvent* event) override { QWidget::focusInEvent(event); }
};

constexpr int kHeight = 34;
constexpr int kRowTop = 13;
constexpr int kRowHeight = 17;

}  // namespace

PortArea::PortArea(QWidget* form) : QObject(form) {
  panel_ = new vcl::BevelPanel(form);
  panel_->setObjectName("PanelPorta");
  panel_->setGeometry(0, 0, form->width(), kHeight);
  panel_->SetBevels(vcl::Bevel::None, vcl::Bevel::Raised);
  panel_->setCursor(Qt::ArrowCursor);  // keeps its own cursor while the bench is busy

  porta_ = new FocusHoldingGroupBox(Ui(" Porta "), panel_);
  porta_->setObjectName("Porta");
  porta_->setGeometry(4, 0, form->width() - 8, kHeight - 2);
  porta_->setFocusPolicy(Qt::NoFocus);

  ports_ = new QButtonGroup(this);
  for (int n = 1; n <= 5; ++n) {
    auto* radio = new QRadioButton(QStringLiteral("Com&%1").arg(n), porta_);
    radio->setObjectName(QStringLiteral("Com%1").arg(n));
    // Radios step 58 pixels apart, so Com5 spans x 244 to 300, left of the time-out label at 318.
    radio->setGeometry(12 + (n - 1) * 58, kRowTop, 56, kRowHeight);
    ports_->addButton(radio, n);
    SetAccessibleText(radio, radio->text(), Ui("Abre a porta serial Com%1").arg(n));
    // A click checks the radio (toggled) before it says clicked; a click
    // that toggled nothing is one on the radio checked already.
    connect(radio, &QRadioButton::toggled, this, [this, n](bool on) {
      // Trace with Com2 checked and Com3 clicked: pressed zeroes justChecked_, toggled sets it to
      // 3, and clicked sees 3 == n and emits nothing more; click Com2 again and toggled never
      // fires, so justChecked_ stays 0 while Com2 is checked, giving CheckedPortClicked(2).
      if (!on) return;
      justChecked_ = n;
      emit PortChecked(n);
    });
    // Zeroed on each press so that only a toggle caused by this very click counts in the clicked
    // handler.
    connect(radio, &QRadioButton::pressed, this, [this] { justChecked_ = 0; });
    connect(radio, &QRadioButton::clicked, this, [this, n] {
      const bool again = justChecked_ != n && com_[n - 1]->isChecked();
      justChecked_ = 0;
      if (again) emit CheckedPortClicked(n);
    });
    com_[n - 1] = radio;
  }

  timeoutLabel_ = new QLabel(Ui("Timeout"), porta_);
  timeoutLabel_->setObjectName("Timeout");
  timeoutLabel_->setGeometry(318, kRowTop, 44, kRowHeight);
  tempo_ = new vcl::MaskedEdit(QStringLiteral("99;0;_"), porta_);
  tempo_->setObjectName("Tempo");
  tempo_->setGeometry(364, kRowTop - 1, 26, kRowHeight + 2);
  tempo_->SetText(QStringLiteral("05"));
  timeoutLabel_->setBuddy(tempo_);
  SetAccessibleText(tempo_, timeoutLabel_->text(), Ui("Tempo de espera pela resposta da impressora, em segundos"));
  SetAccessibleText(porta_, Ui("Porta"), Ui("Porta serial, tempo de espera e protocolo de controle"));
  SetAccessibleText(panel_, Ui("Área da porta"), Ui("Porta serial, tempo de espera e protocolo de controle"));

  handshakePanel_ = new vcl::BevelPanel(porta_);
  handshakePanel_->setObjectName("Panel1");
  handshakePanel_->SetBevels(vcl::Bevel::None, vcl::Bevel::None);
  handshakePanel_->setAutoFillBackground(false);
  handshakePanel_->setGeometry(420, kRowTop, 180, kRowHeight);
  // Parented to their own panel, these two radios are exclusive with each other and apart from the
  // port radios.
  dsrDts_ = new QRadioButton(Ui("&DSR/DTS"), handshakePanel_);
  dsrDts_->setObjectName("RadioButton2");
  dsrDts_->setGeometry(0, 0, 80, kRowHeight);
  // Checked before the toggled connections below are made, so the starting choice emits no
  // DsrDtsChecked.
  dsrDts_->setChecked(true);
  xonXoff_ = new QRadioButton(Ui("&Xon/Xoff"), handshakePanel_);
  xonXoff_->setObjectName("RadioButton1");
  xonXoff_->setGeometry(88, 0, 80, kRowHeight);
  SetAccessibleText(handshakePanel_, Ui("Protocolo"), Ui("Controle de fluxo da porta serial"));
  SetAccessibleText(dsrDts_, dsrDts_->text(), Ui("Controle de fluxo pelos sinais DSR e DTR"));
  SetAccessibleText(xonXoff_, xonXoff_->text(), Ui("Controle de fluxo por software, Xon e Xoff"));
  connect(dsrDts_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit DsrDtsChecked();
  });
  connect(xonXoff_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit XonXoffChecked();
  });
}

// Ports outside 1 to 5 give null, which CheckPort takes as no radio to check, leaving all cleared.
QRadioButton* PortArea::Com(int port) const { return port >= 1 && port <= 5 ? com_[port - 1] : nullptr; }

int PortArea::CheckedPort() const {
  for (int n = 1; n <= 5; ++n)
    if (com_[n - 1]->isChecked()) return n;
  return 0;
}

void PortArea::UncheckPorts() {
  // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
  // five are cleared; blockSignals returns the earlier state, which is then put back.
  ports_->setExclusive(false);
  for (QRadioButton* radio : com_) {
    const bool blocked = radio->blockSignals(true);
    radio->setChecked(false);
    radio->blockSignals(blocked);
  }
  ports_->setExclusive(true);
}

void PortArea::CheckPort(int port) {
  UncheckPorts();
  if (QRadioButton* radio = Com(port)) {
    const bool blocked = radio->blockSignals(true);
    radio->setChecked(true);
    radio->blockSignals(blocked);
  }
}

}  // namespace bench
