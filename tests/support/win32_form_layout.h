#pragma once

#include <windows.h>

#include "platform/win32/shell/form_window.h"
#include "tests/support/form_layout.h"
#include "tests/support/win32_window_driver.h"

namespace testsupport {

// A Win32 window of ours as the layout checks read it: each control found by its number, its
// place within the window's client area.
inline BuiltWindow builtWindow(const platform::win32::FormWindow& window)
{
    return [&window](const platform::ControlDesign& design) {
        HWND control = window.control(design.id);
        if (control == nullptr)
            return BuiltControl{};
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, window.handle(), reinterpret_cast<POINT*>(&rect), 2);
        const bool shown = (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
        return BuiltControl{true, {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top},
                            textOf(control), shown, IsWindowEnabled(control) != FALSE};
    };
}

}  // namespace testsupport
