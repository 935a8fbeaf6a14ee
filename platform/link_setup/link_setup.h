// One program's attachment to the printer: its launch options, the emulated
// printer when asked for (owned here, running for the program's life), and
// the two link libraries bound to the resulting port map.
//
// The bench and the capture tool take their options with Configure() before
// reading their own arguments; ecfctl does the same for send and capture.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/klvecf/klvecf_link.h"
#include "platform/link_setup/link_options.h"
#include "platform/serkalvo/serkalvo_link.h"

namespace ecf::emu {
class PtyFront;
}

namespace ecf::link {

// Catches the stop signals (see platform/process/stop_signals.h) and makes a
// second one cut every wait on the printer short, so that a hurried stop
// still sends the interrupt and writes its files within a second or two.
void CatchStopSignalsAndHurryWaits();

class LinkSetup {
 public:
  LinkSetup();
  ~LinkSetup();
  LinkSetup(const LinkSetup&) = delete;
  LinkSetup& operator=(const LinkSetup&) = delete;

  // Takes the link options out of args and starts the emulated printer if
  // they ask for it; "" or an error message for the user.
  std::string Configure(std::vector<std::string>& args);
  // The same for options already parsed.
  std::string Configure(const LinkOptions& options);

  const LinkOptions& Options() const { return options_; }
  // The bench's serial link library and the capture tool's printer link
  // library on the configured ports; made on first use.
  serkalvo::SerkalvoLink& SerialLink();
  klvecf::KlvecfLink& PrinterLink();
  // The emulated printer's front; null without --emulate.
  emu::PtyFront* Emulator() { return emulator_.get(); }

 private:
  LinkOptions options_;
  std::unique_ptr<emu::PtyFront> emulator_;
  std::unique_ptr<serkalvo::SerkalvoLink> serialLink_;
  std::unique_ptr<klvecf::KlvecfLink> printerLink_;
};

}  // namespace ecf::link
