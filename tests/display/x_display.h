// A virtual X display for tests: an Xvfb server of the test's own (it
// picks a free display number itself and says which through -displayfd),
// programs run under it, and real input through xdotool (XTEST key presses
// and pointer clicks, as a person's). Every wait is bounded; the server and
// every program started end with the test (the server also with the test
// process, should it die).
#pragma once
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <sys/types.h>

#include "tests/support/program_runner.h"

namespace displaytest {

// The Xvfb server of this test process.
class XServer {
 public:
  XServer() = default;
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Starts it (1024 x 768, 24 bits); false with Why() when it cannot start.
  bool Start(int timeoutMs = 10000);
  void Stop();
  bool Running() const { return pid_ > 0; }
  QString Display() const { return display_; }  // ":N"
  const std::string& Why() const { return why_; }

 private:
  pid_t pid_ = -1;
  QString display_;
  std::string why_;
};

// The one server of the test process (started by main).
XServer& TheServer();

// How a program runs under the display: DISPLAY set, the xcb platform
// whatever the test process was given, this process's events handled while
// it is waited for (its own windows answer meanwhile), `timeoutMs` the bound.
ecf::test::RunSetup DisplaySetup(int timeoutMs);

// How it ended, and both its outputs as bytes.
using RunResult = ecf::test::ProgramRun;

// A program started under the display; killed, if still running, when this
// object goes.
class Program {
 public:
  Program(const QString& path, const QStringList& args);
  ~Program();
  bool Started() const { return started_; }
  // Waits, handling this process's events, for the program to end.
  RunResult WaitForExit(int timeoutMs);
  QProcess& Process() { return *process_; }

 private:
  std::unique_ptr<QProcess> process_;
  bool started_ = false;
};

// A text on the X clipboard and on the primary selection, held by a program
// of its own (another X client, as a person's copy in another program) while
// this object lives. Ready once this process's clipboard reads the text
// through the server.
class ClipboardText {
 public:
  explicit ClipboardText(const QString& text, int timeoutMs = 10000);
  bool Ready() const { return ready_; }

 private:
  Program owner_;
  bool ready_ = false;
};

// Runs a program under the display to its end, at most `timeoutMs`.
RunResult RunProgram(const QString& path, const QStringList& args, int timeoutMs = 20000);

// xdotool with `args` under the display, bounded; this process's events
// are handled meanwhile (its own windows answer while xdotool waits).
RunResult Xdotool(const QStringList& args, int timeoutMs = 10000);

// The first visible window whose title matches `titleRegex` (as xdotool
// reads a regular expression), waiting for it to show; 0 when none does
// within the bound.
unsigned long FindWindow(const QString& titleRegex, int timeoutMs = 10000);
// A window's place and size on the screen; empty when unknown.
QRect WindowGeometry(unsigned long window);
// Gives the window the keyboard focus, then presses the keys (xdotool
// names: "Escape", "alt+e", "Tab", "Right", "space").
bool SendKeys(unsigned long window, const QStringList& keys);
// Types text into the window that has the focus.
bool TypeText(const QString& text);
// A click of `button` (1 left, 3 right) at a point of the screen.
bool ClickAt(const QPoint& screenPoint, int button = 1);
// A click at a point inside a window.
bool ClickInWindow(unsigned long window, const QPoint& point, int button = 1);

}  // namespace displaytest
