// Ctrl-C (SIGINT), SIGTERM and SIGHUP during a capture stop it as the user's
// own stop does: the printer gets the interrupt and every line that came is
// kept. The handlers only raise a flag and wake a pipe; the program looks at
// the flag between two lines, and a window watches the pipe when idle. A
// second signal of the same kind ends the program the usual way.
#pragma once

namespace ecf::process {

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

}  // namespace ecf::process
