#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

#include "platform/ui/deferred_texts.h"

namespace platform {

// A window's text frame on Qt's loop: calls `flush` one text frame (kTextFrame) after the
// first request, however many requests come meanwhile, so that the texts that a frame's time
// of received lines writes are laid out and painted once. The timer runs only while a flush
// waits: a silent port keeps none going. Owned by the window; UI thread only.
class TextFrameTimer {
public:
    static constexpr std::chrono::milliseconds Frame = kTextFrame;

    explicit TextFrameTimer(std::function<void()> flush);

    // Asks for the flush at the end of the frame that is running, or of one that starts now.
    void request();

    // Whether a flush waits for the frame's end.
    bool isWaiting() const { return frame_.isActive(); }

private:
    QTimer frame_;
};

}  // namespace platform
