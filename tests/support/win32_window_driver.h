#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/port_names.h"
#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"

// What the tests of our Win32 windows drive them with: real controls on a virtual display under
// Wine, served by the program's own event loop.
namespace testsupport {

// The text of a window or control.
inline std::string textOf(HWND control)
{
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    return platform::utf8FromWide(text);
}

// A port directory with no ports: nothing a test does reaches a device.
class NoPorts : public platform::PortDirectory {
public:
    std::optional<std::string> devicePath(std::string_view name) const override
    {
        return "\\\\.\\solvane-test-no-such-device-" + std::string(name);
    }
    platform::PortListing portNames() const override { return {}; }
};

// Serves the loop until `done`, at most `milliseconds`; a thread timer wakes the loop every
// `wakeMilliseconds` to check `done`. Returns done().
inline bool serveUntil(platform::win32::EventLoop& loop, const std::function<bool()>& done, ULONGLONG milliseconds,
                       UINT wakeMilliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    UINT_PTR timer = SetTimer(nullptr, 0, wakeMilliseconds, nullptr);
    loop.runUntil([&] { return done() || GetTickCount64() > end; });
    KillTimer(nullptr, timer);
    return done();
}

// A key pressed and released on `focus`, the control that has the focus, posted into the
// event loop as a keyboard would send it, so that it passes the windows' keyboard handling.
inline void postKey(HWND focus, WPARAM key)
{
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    if (key == VK_RETURN || key == VK_ESCAPE)
        PostMessageW(focus, WM_CHAR, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

}  // namespace testsupport
