#include "platform/ui/deferred_texts.h"

namespace platform {

DeferredTexts::Batch::~Batch()
{
    if (--texts_.depth_ > 0)
        return;
    // A change made from inside apply (a signal handler setting another text) is made at
    // once: no batch is open any more.
    auto held = std::move(texts_.held_);
    texts_.held_.clear();
    for (const auto& [control, text] : held)
        texts_.apply_(control, text);
}

void DeferredTexts::set(int control, std::string text)
{
    if (depth_ == 0)
        apply_(control, text);
    else
        held_.emplace_back(control, std::move(text));
}

const std::string* DeferredTexts::held(int control) const
{
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
        if (it->first == control)
            return &it->second;
    return nullptr;
}

}  // namespace platform
