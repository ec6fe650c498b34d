#pragma once

#include <windows.h>

#include "solvane-nl/com_led_state.h"

namespace solvane_nl {

// The data lamp ComLed6 as a native control: a red light, 25 x 25 pixels at 96 dots per inch,
// drawn lit or dark on its parent's background as ComLedState says, with the hold timer that
// the state asks for.
//
// The control is a child window owned by its parent (destroyed with it); this object is its
// state and must outlive the window or destroy it first. UI thread only.
class TComLed {
public:
    static constexpr auto HoldTime = ComLedState::HoldTime;

    // Creates the lamp on `parent` with the control id `id`, at `rect` in device pixels.
    TComLed(HWND parent, int id, const RECT& rect);
    ~TComLed();
    TComLed(const TComLed&) = delete;
    TComLed& operator=(const TComLed&) = delete;

    HWND handle() const { return window_; }

    // The signal the lamp follows.
    void setSignal(bool lit);

    // Whether the lit picture is shown.
    bool isLit() const { return state_.isLit(); }
    // Whether the hold timer is running.
    bool isHolding() const { return state_.isHolding(); }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void follow(ComLedState::Change change);
    void paint(HDC dc) const;

    HWND window_ = nullptr;
    ComLedState state_;
};

}  // namespace solvane_nl
