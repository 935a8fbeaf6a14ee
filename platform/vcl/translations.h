// Qt's own texts (the context menu of every text box, the standard
// buttons, the serial port's messages where Debian has them) in Brazilian
// Portuguese whatever the system's locale: the programs speak Portuguese.
// The catalogues are Debian's qt6-translations-l10n, under QLibraryInfo's
// translations path.
#pragma once

namespace vcl {

// Installs the Portuguese catalogues on the running application (after it
// is made, before its windows); true when Qt's base texts were found.
bool LoadQtPortuguese();

}  // namespace vcl
