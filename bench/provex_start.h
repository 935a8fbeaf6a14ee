// What provex sets up between opening the display and building its window
// (Qt's own texts in Portuguese, the application's name and style), and the
// window icon given once the window is painted. The program and the capture
// benchmark's stand-in for it both go through here, so that the benchmark
// pays exactly what the program pays.
#pragma once

class QWidget;

namespace bench {

void SetUpProvexApplication();

// The application's icon (six sizes handed to the display)
// waits for the first paint of `window`: the user has the window sooner and
// the icon a moment later.
void UseIconAfterFirstPaint(QWidget& window);

}  // namespace bench
