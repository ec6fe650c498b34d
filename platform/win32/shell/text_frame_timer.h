#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "platform/ui/deferred_texts.h"

namespace platform::win32 {

// A window's text frame on the Win32 loop: calls `flush` one text frame (kTextFrame) after
// the first request, however many requests come meanwhile, so that the texts that a frame's
// time of received lines writes are laid out and painted once. A timer of the UI thread
// runs only while a flush waits: a silent port keeps none going. It is served by every
// message loop, the system's modal ones too. Owned by the window; UI thread only.
class TextFrameTimer {
public:
    static constexpr std::chrono::milliseconds Frame = kTextFrame;

    explicit TextFrameTimer(std::function<void()> flush);
    ~TextFrameTimer();
    TextFrameTimer(const TextFrameTimer&) = delete;
    TextFrameTimer& operator=(const TextFrameTimer&) = delete;

    // Asks for the flush at the end of the frame that is running, or of one that starts now.
    void request();

    // Whether a flush waits for the frame's end.
    bool isWaiting() const { return timer_ != 0; }

    // The flush that waits will not come (the window is going).
    void cancel();

private:
    static void CALLBACK elapsed(HWND, UINT, UINT_PTR timer, DWORD);

    std::function<void()> flush_;
    UINT_PTR timer_ = 0;  // the thread's timer while a flush waits
};

}  // namespace platform::win32
