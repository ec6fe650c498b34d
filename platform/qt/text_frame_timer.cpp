/*
 * A single-shot QTimer that calls flush one frame after the first request.
 */
#include "platform/qt/text_frame_timer.h"

#include <utility>

namespace platform {

TextFrameTimer::TextFrameTimer(std::function<void()> flush)
{
    frame_.setSingleShot(true);
    frame_.setInterval(Frame);
    QObject::connect(&frame_, &QTimer::timeout, &frame_, std::move(flush));
}

void TextFrameTimer::request()
{
    // Starting again would push a waiting flush back.
    if (!frame_.isActive())
        frame_.start();
}

}  // namespace platform
