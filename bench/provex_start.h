// What provex sets up between opening the display and building its window
// (Qt's own texts in Portuguese, the icon, the application's name and
// style). The program and the capture benchmark's stand-in for it both go
// through here, so that the benchmark pays exactly what the program pays.
#pragma once

namespace bench {

void SetUpProvexApplication();

}  // namespace bench
