#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The system's own modal loops, as a test of ours enters them on a window and works from
// inside them: a message box, an open menu, a window being moved or sized. Each waits for
// window messages only and dispatches those it does not take itself, as Windows does and
// Wine imitates; none knows our event loop.
namespace testsupport {

// One of the system's modal loops on a window of the test.
struct SystemModalLoop {
    const char* legend;
    std::function<void(HWND window)> enter;  // runs the loop; returns once it has ended
    std::function<bool(HWND window)> running;  // whether it runs now, asked from inside it
    std::function<void(HWND window)> leave;  // asks it to end, from inside it
};

namespace modal_loops_detail {

struct ClassSearch {
    const wchar_t* className;
    HWND found;
};

inline BOOL CALLBACK matchClass(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<ClassSearch*>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (IsWindowVisible(window) && std::wstring(name) == search.className) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible window of the class `className` made by this thread, or none.
inline HWND threadWindowOfClass(const wchar_t* className)
{
    ClassSearch search{className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &matchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline bool guiThreadFlag(DWORD flag)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & flag) != 0;
}

// What the tick of the running serveInside() calls.
inline std::function<void()>& currentTick()
{
    static std::function<void()> tick;
    return tick;
}

inline void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (currentTick()) {
        const std::function<void()> call = currentTick();  // it may end the ticking
        call();
    }
}

// Leaves whichever of the loops runs: for one that never showed that it runs.
inline void CALLBACK leaveAny(HWND, UINT, UINT_PTR, DWORD)
{
    EndMenu();
    if (HWND box = threadWindowOfClass(L"#32770"))
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    if (HWND active = GetActiveWindow())
        PostMessageW(active, WM_KEYDOWN, VK_ESCAPE, 1);
}

}  // namespace modal_loops_detail

// A message box of the system (MessageBoxW) owned by the window, left with its OK button.
inline SystemModalLoop messageBoxLoop()
{
    return {"a message box",
            [](HWND window) { MessageBoxW(window, L"A box of the test", L"Test", MB_OK | MB_ICONERROR); },
            [](HWND) { return modal_loops_detail::threadWindowOfClass(L"#32770") != nullptr; },
            [](HWND) { PostMessageW(modal_loops_detail::threadWindowOfClass(L"#32770"), WM_COMMAND, IDOK, 0); }};
}

// A menu open on the window (the loop of TrackPopupMenu, which a menu bar's menu runs too),
// left as a click elsewhere would leave it.
inline SystemModalLoop menuLoop()
{
    return {"an open menu",
            [](HWND window) {
                HMENU menu = CreatePopupMenu();
                AppendMenuW(menu, MF_STRING, 1, L"First");
                AppendMenuW(menu, MF_STRING, 2, L"Second");
                RECT frame;
                GetWindowRect(window, &frame);
                SetForegroundWindow(window);  // a menu of a window in the background closes at once
                TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, frame.left + 40, frame.top + 40, 0, window, nullptr);
                DestroyMenu(menu);
            },
            [](HWND) { return modal_loops_detail::guiThreadFlag(GUI_INMENUMODE); },
            [](HWND) { EndMenu(); }};
}

// The window moved, or sized, from its system menu with the keyboard, left with Esc.
inline SystemModalLoop moveSizeLoop(bool size)
{
    return {size ? "a window being sized" : "a window being moved",
            [size](HWND window) {
                SetForegroundWindow(window);
                SendMessageW(window, WM_SYSCOMMAND, size ? SC_SIZE : SC_MOVE, 0);
            },
            [](HWND) { return modal_loops_detail::guiThreadFlag(GUI_INMOVESIZE); },
            [](HWND window) {
                PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
                PostMessageW(window, WM_KEYUP, VK_ESCAPE, 0xC0000001);
            }};
}

// Enters `loop` on `window`, a visible top-level window of this thread. From inside it, once
// it runs, calls `inside` every 20 ms, until that returns true or `milliseconds` have passed;
// then leaves it. Returns whether `inside` returned true. Also false when the loop never
// showed that it runs (then `inside` was never called).
inline bool serveInside(const SystemModalLoop& loop, HWND window, const std::function<bool()>& inside,
                        ULONGLONG milliseconds = 10000)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    bool held = false;
    bool leaving = false;
    modal_loops_detail::currentTick() = [&] {
        if (leaving || !loop.running(window))
            return;
        held = inside();
        if (held || GetTickCount64() > end) {
            leaving = true;
            loop.leave(window);
        }
    };
    // A thread timer: every loop that dispatches messages calls it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &modal_loops_detail::tick);
    // A loop that never shows that it runs is left all the same.
    const UINT_PTR bound = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds) + 2000, &modal_loops_detail::leaveAny);
    loop.enter(window);
    KillTimer(nullptr, bound);
    KillTimer(nullptr, timer);
    modal_loops_detail::currentTick() = nullptr;
    return held;
}

}  // namespace testsupport
