// The port area PanelPorta: the group box " Porta " with the port radios
// Com1 to Com5, the time-out box Tempo, and the handshake radios in their
// own borderless panel Panel1.
#pragma once
#include <QObject>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace vcl {
class BevelPanel;
class MaskedEdit;
}  // namespace vcl

namespace bench {

class PortArea : public QObject {
  Q_OBJECT
 public:
  explicit PortArea(QWidget* form);

  vcl::BevelPanel* Panel() const { return panel_; }
  QGroupBox* Porta() const { return porta_; }
  vcl::MaskedEdit* Tempo() const { return tempo_; }
  QRadioButton* Com(int port) const;                  // 1 to 5
  QRadioButton* DsrDts() const { return dsrDts_; }    // RadioButton2
  QRadioButton* XonXoff() const { return xonXoff_; }  // RadioButton1

  // The first checked port radio, 0 when none is.
  int CheckedPort() const;
  // Leaves no port radio checked; emits nothing.
  void UncheckPorts();
  // Leaves only `port`'s radio checked (none for 0); emits nothing.
  void CheckPort(int port);

 signals:
  void PortChecked(int port);  // a port radio has become checked
  // A click on the port radio that was checked already (no PortChecked):
  // the user asks for that port again, as after its device went away.
  void CheckedPortClicked(int port);
  void DsrDtsChecked();   // RadioButton2Click
  void XonXoffChecked();  // RadioButton1Click

 private:
  vcl::BevelPanel* panel_ = nullptr;
  QGroupBox* porta_ = nullptr;
  QButtonGroup* ports_ = nullptr;
  QRadioButton* com_[5] = {};
  QLabel* timeoutLabel_ = nullptr;
  vcl::MaskedEdit* tempo_ = nullptr;
  vcl::BevelPanel* handshakePanel_ = nullptr;
  QRadioButton* dsrDts_ = nullptr;
  QRadioButton* xonXoff_ = nullptr;
  int justChecked_ = 0;  // the port whose radio a click has just checked
};

}  // namespace bench
