/*
 * Runs each TextFrameTimer on a thread timer with no window: request() starts one system timer and
 * files the object under the timer's number in a map of the UI thread, and elapsed() looks that
 * number up, stops the timer and calls the flush. cancel() removes the entry, so a timer message
 * that comes late finds nothing and only kills its timer.
 */
#include "platform/win32/shell/text_frame_timer.h"

#include <map>
#include <utility>

namespace platform::win32 {

namespace {

// The timers waiting on the UI thread, by the system's number for them.
std::map<UINT_PTR, TextFrameTimer*>& waiting()
{
    static std::map<UINT_PTR, TextFrameTimer*> timers;
    return timers;
}

}  // namespace

TextFrameTimer::TextFrameTimer(std::function<void()> flush) : flush_(std::move(flush)) {}

TextFrameTimer::~TextFrameTimer()
{
    cancel();
}

void TextFrameTimer::request()
{
    if (timer_ != 0)
        return;
    timer_ = SetTimer(nullptr, 0, static_cast<UINT>(Frame.count()), &TextFrameTimer::elapsed);
    if (timer_ != 0)
        waiting()[timer_] = this;
}

void TextFrameTimer::cancel()
{
    if (timer_ == 0)
        return;
    KillTimer(nullptr, timer_);
    waiting().erase(timer_);
    timer_ = 0;
}

void CALLBACK TextFrameTimer::elapsed(HWND, UINT, UINT_PTR timer, DWORD)
{
    const auto found = waiting().find(timer);
    if (found == waiting().end()) {
        KillTimer(nullptr, timer);  // its owner has gone
        return;
    }
    TextFrameTimer& frame = *found->second;
    // Cancelled before the flush, so a request() made from inside the flush starts a new timer
    // instead of being dropped as already waiting.
    frame.cancel();
    frame.flush_();
}

}  // namespace platform::win32
