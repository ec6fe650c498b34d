/*
 * Starts a single-shot frame timer on the first held change, unless one is running, and flushes
 * the held texts when it fires.
 */
#include "platform/qt/frame_texts.h"

namespace platform {

FrameTexts::FrameTexts(Apply apply)
    : DeferredTexts(std::move(apply), [this] {
          if (!frame_.isActive())
              frame_.start();
      })
{
    frame_.setSingleShot(true);
    frame_.setInterval(Frame);
    QObject::connect(&frame_, &QTimer::timeout, &frame_, [this] { flush(); });
}

}  // namespace platform
