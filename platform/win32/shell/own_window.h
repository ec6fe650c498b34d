#pragma once

#include <windows.h>

// Plumbing shared by every top-level window and dialog of ours: the window procedure that
// routes each message to the object that created the window, keeping the focus across a
// deactivation, and following the move the system suggests when the screen resolution changes.
namespace platform::win32 {

// The window procedure for a class of ours: the object passed as CreateWindowExW's last
// argument is stored with the window on WM_NCCREATE, its handle member is set, and from then
// on every message goes to its handler. Messages before WM_NCCREATE go to the default.
template <class Window, HWND Window::*Handle, LRESULT (Window::*Handler)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->*Handle = window;
    }
    if (auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return (self->*Handler)(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// On leaving the window: notes in focus the control of the window that has the focus, if any,
// so that it can get the focus back when the user returns.
inline void rememberFocus(HWND window, HWND& focus)
{
    if (HWND now = GetFocus(); now != nullptr && IsChild(window, now))
        focus = now;
}

// WM_DPICHANGED: moves and sizes the window to the rectangle the system suggests (lParam).
inline void moveToSuggested(HWND window, LPARAM lParam)
{
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform::win32
