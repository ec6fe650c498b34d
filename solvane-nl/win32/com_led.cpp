/*
 * Native lamp control. The constructor registers the lamp window class, creates the child window
 * and stores `this` in the window's user data, so that the static procedure can find the object.
 * ComLedState decides lit and hold. follow() turns each change it reports into a hold timer and a
 * repaint, and WM_TIMER ends the hold. The destructor kills the timer and clears the user data, so
 * messages that arrive later find no object.
 */
#include "solvane-nl/win32/com_led.h"

#include <algorithm>

#include "platform/win32/window_class.h"

namespace solvane_nl {

namespace {

constexpr wchar_t kLampClass[] = L"SolvaneComLed";
constexpr UINT_PTR kHoldTimer = 1;

// A filled circle in `rect` with an outline of `pen`.
void disc(HDC dc, const RECT& rect, COLORREF fill, COLORREF outline)
{
    // Every GDI object made here is selected out again before it is deleted, so the device context
    // ends with its own pen and brush.
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

}  // namespace

TComLed::TComLed(HWND parent, int id, const RECT& rect)
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    const wchar_t* lampClass =
        platform::win32::windowClass(kLampClass, &TComLed::procedure, platform::win32::WindowClassKind::Control);
    window_ = CreateWindowExW(0, lampClass, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              instance, nullptr);
    // Messages sent while the window is being created arrive before this point; the procedure then
    // sees a null `self` and falls back to default handling.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TComLed::~TComLed()
{
    if (IsWindow(window_)) {
        KillTimer(window_, kHoldTimer);
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }
}

void TComLed::setSignal(bool lit)
{
    follow(state_.setSignal(lit));
}

void TComLed::follow(ComLedState::Change change)
{
    // SetTimer restarts a running one. Without a timer there is no hold.
    if (change.startHold && SetTimer(window_, kHoldTimer, static_cast<UINT>(HoldTime.count()), nullptr) == 0)
        change.repaint = state_.holdEnded().repaint || change.repaint;
    if (change.repaint)
        InvalidateRect(window_, nullptr, FALSE);
}

void TComLed::paint(HDC dc) const
{
    RECT area;
    GetClientRect(window_, &area);
    // The parent's background first: the lamp is round, its corners are the panel's.
    HWND parent = GetParent(window_);
    // The parent supplies its background brush through WM_CTLCOLORSTATIC; a parent that returns
    // none gets the button-face colour.
    auto background = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window_)));
    FillRect(dc, &area, background != nullptr ? background : GetSysColorBrush(COLOR_BTNFACE));

    const int width = area.right - area.left;
    // Example: width 25 gives inset 2, so the rim spans 1..24, the glass 2..23 (size 21), and the
    // highlight 6..12.
    const int inset = std::max(1, width / 10);
    // A sunken grey rim, then the glass: bright red with a highlight when lit, deep red when
    // dark.
    RECT rim{area.left + inset - 1, area.top + inset - 1, area.right - inset + 1, area.bottom - inset + 1};
    disc(dc, rim, GetSysColor(COLOR_BTNFACE), RGB(128, 128, 128));
    RECT glass{area.left + inset, area.top + inset, area.right - inset, area.bottom - inset};
    const bool lit = state_.isLit();
    disc(dc, glass, lit ? RGB(255, 40, 40) : RGB(110, 0, 0), RGB(40, 0, 0));
    const int size = glass.right - glass.left;
    RECT highlight{glass.left + size / 5, glass.top + size / 5, glass.left + size / 2, glass.top + size / 2};
    disc(dc, highlight, lit ? RGB(255, 200, 200) : RGB(150, 50, 50), lit ? RGB(255, 200, 200) : RGB(150, 50, 50));
}

LRESULT CALLBACK TComLed::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<TComLed*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the painting covers every pixel
    case WM_PAINT: {
        PAINTSTRUCT paintStruct;
        HDC dc = BeginPaint(window, &paintStruct);
        if (self != nullptr)
            self->paint(dc);
        EndPaint(window, &paintStruct);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kHoldTimer && self != nullptr) {
            // Killing the timer makes the hold a single shot; only a new startHold sets it again.
            KillTimer(window, kHoldTimer);
            self->follow(self->state_.holdEnded());
            return 0;
        }
        break;
    case WM_NCHITTEST:
        // Left to the default handling, the lamp would take the clicks itself.
        return HTTRANSPARENT;  // clicks go to the panel beneath
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace solvane_nl
