// Ctrl-C (SIGINT), SIGTERM and SIGHUP during a capture stop it as the user's
// own stop does: the printer gets the interrupt and every line that came is
// kept. The handlers only raise a flag and wake a pipe; the program looks at
// the flag between two lines, and a window watches the pipe when idle.
//
// A second signal (`timeout` signals a process and then its group; an
// impatient user presses Ctrl-C twice) only hurries the stop: from then on
// no wait on the printer lasts past kHurryMs, so the interrupt still goes
// out and the files are still written, within a second or two. A third
// signal of the same kind ends the program the usual way.
#pragma once

namespace ecf::process {

// How long the waits of a hurried stop may still last, in milliseconds.
constexpr int kHurryMs = 1500;

// Installs the handlers (once; later calls do nothing).
void CatchStopSignals();
// A stop signal came.
bool StopSignalled();
// Which one (0 before any).
int StopSignalNumber();
// "SIGTERM", "SIGHUP", "SIGINT".
const char* StopSignalName();
// Readable once a stop signal came (for an event loop to watch); -1 where
// there is no such pipe.
int StopSignalFd();
// Milliseconds a wait may still last since a second signal hurried the
// stop (0 once that time is over), or -1 while nothing hurries it.
int HurryRemainingMs();

}  // namespace ecf::process
