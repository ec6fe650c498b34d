#pragma once

#include <windows.h>

// The window classes of our program, registered in one place: every window of ours (the main
// windows and dialogs, the panels and custom controls the form builder places, the
// application's task bar window) and every message-only window that receives posted work
// (the event loop's, the application's, the program starter's) is of a class made here.
namespace platform::win32 {

// What a class's windows look like beyond their procedure.
enum class WindowClassKind {
    TopLevel,     // a main window: the program's icon, the arrow cursor, no background of its own
    Dialog,       // a dialog: the arrow cursor, the system's dialog colour
    Control,      // a control: the arrow cursor, drawn anew whenever its size changes
    MessageOnly,  // receives messages and is never shown
};

// Registers the window class `name` of this program with `procedure`, once: later calls find
// it registered and change nothing. Returns `name`, for CreateWindowExW. UI thread only.
const wchar_t* windowClass(const wchar_t* name, WNDPROC procedure, WindowClassKind kind);

// Creates a message-only window of the class `name` (registered here with `procedure`) and
// gives it `self` as its user data (GWLP_USERDATA), for the messages posted to it; those sent
// while it is created find none. Throws std::system_error when the system refuses it.
// Destroy it with DestroyWindow.
HWND createMessageWindow(const wchar_t* name, WNDPROC procedure, void* self);

}  // namespace platform::win32
