#pragma once

#include <windows.h>

#include <algorithm>

// Plumbing shared by every top-level window and dialog of ours: the window procedure that
// routes each message to the object that created the window, its destruction, keeping the
// focus across a deactivation, a main window's keyboard filter, placing a dialog over its
// owner, and following the move the system suggests when the screen resolution changes.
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

// The keyboard filter of a main window: tab and arrow navigation among its controls, and
// Enter and Esc taken and dropped, since such a window has no default or cancel button.
// Takes only the messages of `window` and its controls.
inline bool takeMainWindowKeys(HWND window, MSG& message)
{
    if (!IsWindow(window) || (message.hwnd != window && !IsChild(window, message.hwnd)))
        return false;
    if ((message.message == WM_KEYDOWN || message.message == WM_CHAR)
        && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE))
        return true;
    return IsDialogMessageW(window, &message) != FALSE;
}

// Destroys the window, if it is still there, once parted from its object: the messages of its
// destruction go to the default procedure, not to an object that is going away.
inline void destroyOwnWindow(HWND window)
{
    if (IsWindow(window)) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

// On leaving the window: notes in focus the control of the window that has the focus, if any,
// so that it can get the focus back when the user returns.
inline void rememberFocus(HWND window, HWND& focus)
{
    if (HWND now = GetFocus(); now != nullptr && IsChild(window, now))
        focus = now;
}

// Sizes the window for a client area of the given size and centres it over `over` (the whole
// screen when there is none), kept within the work area of that screen.
inline void centreOver(HWND window, HWND over, int clientWidth, int clientHeight)
{
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (over != nullptr)
        GetWindowRect(over, &area);
    int left = area.left + (area.right - area.left - width) / 2;
    int top = area.top + (area.bottom - area.top - height) / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        left = std::max<int>(work.left, std::min<int>(left, work.right - width));
        top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    }
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// WM_DPICHANGED: moves and sizes the window to the rectangle the system suggests (lParam).
inline void moveToSuggested(HWND window, LPARAM lParam)
{
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform::win32
