// window-probe: what an end-to-end test asks of a running program's window under Wine, from
// another process, as a screen reader would: the texts and states of its controls, and a
// request to close.
//   window-probe texts <window class> <title>   prints "<id> <enabled 0/1> <visible 0/1> <text>"
//                                              per control, UTF-8, one a line
//   window-probe close <window class> <title>   asks the window to close (WM_CLOSE)
//   window-probe place <window class> <title>   prints the window's frame "left top right
//                                              bottom" and its client area's origin "x y",
//                                              in screen coordinates
// Exits 1 when the window is not there.

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/os/wide_text_windows.h"

namespace {

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    wchar_t text[1024] = {};
    DWORD_PTR length = 0;
    // Edit controls answer WM_GETTEXT across processes; a program that hangs is not waited for.
    if (SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                            &length)
        == 0)
        length = 0;
    const std::string utf8 = platform::utf8FromWide(std::wstring_view(text, length));
    std::printf("%d %d %d %s\n", GetDlgCtrlID(control), IsWindowEnabled(control) ? 1 : 0,
                IsWindowVisible(control) ? 1 : 0, utf8.c_str());
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: window-probe texts|close|place <window class> <title>\n");
        return 2;
    }
    const std::wstring command = argv[1];
    HWND window = FindWindowW(argv[2], argv[3]);
    if (window == nullptr)
        return 1;
    if (command == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == L"place") {
        RECT frame{};
        GetWindowRect(window, &frame);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        std::printf("%ld %ld %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom, origin.x, origin.y);
        return 0;
    }
    EnumChildWindows(window, printControl, 0);  // the panels' controls too
    std::fflush(stdout);
    return 0;
}
