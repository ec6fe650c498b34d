#pragma once

#include <QTimer>

#include <chrono>

#include "platform/ui/deferred_texts.h"

namespace platform {

// A window's held-back texts, made one text frame (kTextFrame) after the first held change:
// however many received lines a frame's time brings, the boxes are laid out and painted once,
// with the last line's texts. The timer runs only while a change waits, so a silent port keeps
// none going. Owned by the window; UI thread only.
class FrameTexts : public DeferredTexts {
public:
    static constexpr std::chrono::milliseconds Frame = kTextFrame;

    explicit FrameTexts(Apply apply);

    // Whether held changes wait for the frame timer.
    bool isWaiting() const { return frame_.isActive(); }

private:
    QTimer frame_;
};

}  // namespace platform
