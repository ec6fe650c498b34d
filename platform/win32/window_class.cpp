/*
 * Registers the program's window classes on first use and makes message-only windows for objects
 * that take their messages. A class name is registered once per module: a later call with another
 * procedure or kind gets the class as first registered. createMessageWindow stores `self` only
 * after CreateWindowExW returns, so the messages of the window's creation find a null pointer
 * there.
 */
#include "platform/win32/window_class.h"

#include <system_error>

namespace platform::win32 {

const wchar_t* windowClass(const wchar_t* name, WNDPROC procedure, WindowClassKind kind)
{
    const HINSTANCE program = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A name this module has registered already returns at once; `procedure` and `kind` are then
    // ignored.
    if (GetClassInfoExW(program, name, &existing))
        return name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = program;
    windowClass.lpszClassName = name;
    switch (kind) {
    case WindowClassKind::TopLevel:
        windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        break;
    case WindowClassKind::Dialog:
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour is given as its index plus one, the form a class background takes for
        // it.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        break;
    case WindowClassKind::Control:
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        break;
    case WindowClassKind::MessageOnly:
        break;
    }
    RegisterClassExW(&windowClass);  // a failure shows when a window of it is created
    return name;
}

HWND createMessageWindow(const wchar_t* name, WNDPROC procedure, void* self)
{
    const HWND window = CreateWindowExW(0, windowClass(name, procedure, WindowClassKind::MessageOnly), L"", 0, 0, 0,
                                        0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    // A failed RegisterClassExW surfaces here too, as this exception with the system's error code.
    if (window == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    return window;
}

}  // namespace platform::win32
