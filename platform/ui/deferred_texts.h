#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The text changes of a window's boxes and labels, held back while a batch is open and made
// in order when it closes. A window opens a batch around the handling of one received
// sentence, so that the clock update that the sentence triggers comes before the toolkit's
// text layout rather than after it; nothing is painted in between, so the user sees the same
// texts either way. Outside a batch a change is made at once.
//
// Texts are keyed by the window's own control numbers. Owned by the window; UI thread only.
class DeferredTexts {
public:
    using Apply = std::function<void(int control, const std::string& text)>;

    // `apply` makes one change on the control itself; it must not throw.
    explicit DeferredTexts(Apply apply) : apply_(std::move(apply)) {}
    DeferredTexts(const DeferredTexts&) = delete;
    DeferredTexts& operator=(const DeferredTexts&) = delete;

    // Holds changes back from construction to destruction; the held changes are made when the
    // outermost batch ends, also when it ends by an exception.
    class Batch {
    public:
        explicit Batch(DeferredTexts& texts) : texts_(texts) { ++texts_.depth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        DeferredTexts& texts_;
    };

    // Changes the control's text now, or when the open batch ends.
    void set(int control, std::string text);

    // The text last set for the control and not yet made, or nullptr: read it in place of
    // the control's own text.
    const std::string* held(int control) const;

private:
    Apply apply_;
    int depth_ = 0;
    std::vector<std::pair<int, std::string>> held_;  // in the order they were set
};

}  // namespace platform
