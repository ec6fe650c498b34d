#pragma once

#include <windows.h>

namespace solvane_nl {

// The data lamp ComLed6 as a native control: a red light, 25 x 25 pixels at 96 dots per inch,
// drawn lit or dark on its parent's background. It follows a signal (the port's
// received-data signal) that goes lit and dark again within one turn of the event loop while
// data arrives, so a lit picture is held for HoldTime after the signal last lit it: the lamp
// flickers visibly while sentences arrive and goes dark when the line falls silent. The hold
// timer runs only from a lit signal until HoldTime later; a silent line keeps no timer going.
//
// The control is a child window owned by its parent (destroyed with it); this object is its
// state and must outlive the window or destroy it first. UI thread only.
class ComLed {
public:
    static constexpr UINT HoldTime = 50;  // milliseconds

    // Creates the lamp on `parent` with the control id `id`, at `rect` in device pixels.
    ComLed(HWND parent, int id, const RECT& rect);
    ~ComLed();
    ComLed(const ComLed&) = delete;
    ComLed& operator=(const ComLed&) = delete;

    HWND handle() const { return window_; }

    // The signal the lamp follows.
    void setSignal(bool lit);

    // Whether the lit picture is shown.
    bool isLit() const { return lit_; }
    // Whether the hold timer is running.
    bool isHolding() const { return holding_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void showPicture(bool lit);
    void paint(HDC dc) const;

    HWND window_ = nullptr;
    bool signal_ = false;
    bool lit_ = false;
    bool holding_ = false;
};

}  // namespace solvane_nl
