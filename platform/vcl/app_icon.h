// The suite's icon on every window: the receipt printer drawn in
// packaging/icons, built into the programs as a Qt resource so that a
// window shows it wherever the program runs from, installed or not.
#pragma once

namespace vcl {

// Sets the application's window icon; call once, after the QApplication
// is made.
void UseApplicationIcon();

}  // namespace vcl
