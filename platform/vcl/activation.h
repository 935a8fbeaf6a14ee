// The main window's activation event as the program means it: it runs when
// the main window becomes the active window again after another window of
// this program (a message box, the About box, the help window), and not when
// the user comes back from another program.
//
// Modal boxes report their end themselves: ShowMessage (message_box.h) and
// any modal window call ReturnToMainForm() when they close. Modeless windows
// of the program (the help window) are followed through the focus: the
// focus moving straight from one of them to the main window is a return.
#pragma once
#include <functional>

class QWidget;

namespace vcl {

// The program's main window and its activation handler; one at a time.
void SetMainForm(QWidget* form, std::function<void()> onActivate);
// Forgets the main window (its destructor calls this).
void ClearMainForm(QWidget* form);

// A window that stays open beside the main window and is worked alongside
// it (the session window): the focus coming back from it is no return, and
// the activation does not run.
void NoReturnFrom(QWidget* window);

// A modal box or window of the program has closed: the main window is the
// active window again. Does nothing when there is no main window, or while
// its activation handler is already running.
void ReturnToMainForm();
// The same after a box that stood over `owner`: only a box over the main
// window (or over no window at all) hands the activation back to it; a box
// over the help window returns to the help window.
void ReturnToMainFormFrom(const QWidget* owner);

}  // namespace vcl
