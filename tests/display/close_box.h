// The close box of a window, as a window manager passes it on: a
// WM_DELETE_WINDOW message to the window. Xvfb runs no window manager, so
// the test sends what one would.
#pragma once

namespace displaytest {

// True when the message went to the window on the test's display.
bool PressCloseBox(unsigned long window);

}  // namespace displaytest
