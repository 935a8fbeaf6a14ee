// A window program started where no display can be opened says so in its
// own words, with how to run without one, and ends with its own status,
// instead of Qt's abort.
#pragma once

namespace vcl {

// True where no display is named at all (Unix: no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM).
bool NoDisplayNamed();

// Until DisplayOpened(): a display that is named but cannot be reached
// makes the program print "PROGRAM: MESSAGE" on standard error and end
// with `exitStatus`.
void ExitClearlyWithoutDisplay(const char* program, const char* message, int exitStatus);
void DisplayOpened();

}  // namespace vcl
