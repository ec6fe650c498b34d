/*
 * Holds text changes while batches are open, one entry per control, and makes them through apply_
 * on flush() or before the next change made outside a batch.
 */
#include "platform/ui/deferred_texts.h"

#include <algorithm>

namespace platform {

DeferredTexts::Batch::~Batch()
{
    // Only the end of the outermost batch asks for a flush, and only when something is held and no
    // request is pending; flush() clears flushRequested_.
    if (--texts_.depth_ > 0 || texts_.held_.empty() || texts_.flushRequested_)
        return;
    texts_.flushRequested_ = true;
    texts_.requestFlush_();
}

void DeferredTexts::set(int control, std::string text)
{
    if (depth_ == 0) {
        flush();  // what was held came first
        apply_(control, text);
        return;
    }
    // The control's earlier held text would be overwritten before anything painted it.
    std::erase_if(held_, [control](const auto& change) { return change.first == control; });
    held_.emplace_back(control, std::move(text));
}

const std::string* DeferredTexts::held(int control) const
{
    for (const auto& [heldControl, text] : held_)
        if (heldControl == control)
            return &text;
    return nullptr;
}

void DeferredTexts::flush()
{
    flushRequested_ = false;
    if (held_.empty())
        return;
    // Taken out first, so a change that apply_ makes at depth 0 meets an empty list in set() and
    // is made at once, not appended to the list being walked.
    auto held = std::move(held_);
    held_.clear();
    for (const auto& [control, text] : held)
        apply_(control, text);
}

}  // namespace platform
