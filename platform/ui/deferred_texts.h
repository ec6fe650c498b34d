#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// How long held changes wait before they are made: the boxes change at most thirty times a
// second, every second frame of a 60 Hz display. Text that people read gains nothing from
// more, and laying out and painting the boxes is the larger part of a window's work on a
// fast stream.
inline constexpr std::chrono::milliseconds kTextFrame{33};

// The text changes of a window's boxes and labels, held back while a batch is open and made
// later, all at once. A window's behaviour opens a batch around the handling of one received
// sentence (through ControlTexts), so that the clock update that the sentence triggers comes
// before the toolkit's text layout rather than after it. When the outermost batch ends with
// changes held, the window is asked once to flush them, a text frame (kTextFrame) later: a
// stream of sentences then costs one layout and one paint of each box per text frame rather
// than one per sentence, and what shows is the last sentence's texts, as it would be had
// every change been made.
//
// Outside a batch a change is made at once, after the changes still held. Texts are keyed by
// the window's own control numbers. Owned by the window's behaviour; UI thread only.
class DeferredTexts {
public:
    using Apply = std::function<void(int control, const std::string& text)>;
    using RequestFlush = std::function<void()>;

    // `apply` makes one change on the control itself; it must not throw. `requestFlush` asks
    // for flush() to be called soon; it is called once until that flush.
    DeferredTexts(Apply apply, RequestFlush requestFlush)
        : apply_(std::move(apply)), requestFlush_(std::move(requestFlush))
    {
    }
    DeferredTexts(const DeferredTexts&) = delete;
    DeferredTexts& operator=(const DeferredTexts&) = delete;

    // Holds changes back from construction to destruction; the front-end is asked for a flush
    // when the outermost batch ends, also when it ends by an exception.
    class Batch {
    public:
        explicit Batch(DeferredTexts& texts) : texts_(texts) { ++texts_.depth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        DeferredTexts& texts_;
    };

    // Changes the control's text now, or when the held changes are flushed.
    void set(int control, std::string text);

    // The text last set for the control and not yet made, or nullptr: read it in place of
    // the control's own text.
    const std::string* held(int control) const;

    // Makes the held changes: each control's last text, in the order of those last changes.
    // A change made from inside `apply` (a signal handler setting another text) is made at
    // once.
    void flush();

private:
    Apply apply_;
    RequestFlush requestFlush_;
    int depth_ = 0;
    bool flushRequested_ = false;
    std::vector<std::pair<int, std::string>> held_;  // one per control, in the order last set
};

}  // namespace platform
