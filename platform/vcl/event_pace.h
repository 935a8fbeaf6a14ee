// The window's events between the lines of a reading. A whole pass over
// the event loop polls every source the program watches (a system call and
// the loop's own bookkeeping), which on a fast reading cost as much as the
// line itself; so between two lines only what was posted to the window
// (a queued click of "&Cancela", a close, a call from another part of the
// program) is delivered, at once and without a system call, and the whole
// pass (the display's input, timers, repaints) runs at most every kEveryMs.
// A slow reading (a line every kEveryMs or more) makes the whole pass at
// every line, as before.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

namespace vcl {

class EventPace {
 public:
  static constexpr int kEveryMs = 10;

  void Between() {
    if (since_.isValid() && since_.elapsed() < kEveryMs) {
      QCoreApplication::sendPostedEvents();
      return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    since_.start();
  }

 private:
  QElapsedTimer since_;
};

}  // namespace vcl
