#pragma once

#include <string>
#include <utility>

#include "platform/ui/deferred_texts.h"

namespace platform {

// The texts of a window's controls as its behaviour reaches them; `Text` names the controls
// that have one. The window implements it over its widgets, tests over plain fields. The
// behaviour holds back the texts that the handling of received data writes (ControlTexts)
// and hands them over at the window's next text frame, so the window holds none itself.
// Texts are UTF-8. UI thread only.
template <class Text>
class TextControls {
public:
    virtual ~TextControls() = default;

    // The text the control shows.
    virtual std::string text(Text control) const = 0;

    // Shows `text` in the control now.
    virtual void setText(Text control, const std::string& text) = 0;

    // Asks for the behaviour's flushTexts() one text frame (kTextFrame) from now. Asked at
    // most once between two flushes; the window runs no timer otherwise.
    virtual void requestTextFrame() = 0;
};

// A window behaviour's way to the texts of its controls: every change goes through
// DeferredTexts, so that changes made while a batch is open wait for the window's next text
// frame, and every read sees the text last set, whether the window shows it yet or not. A
// rule that reads a box (the clock update's length guard on Edit1) thus sees what the
// handling of the current sentence wrote there.
//
// Owned by the behaviour; the controls must outlive it. UI thread only.
template <class Text>
class ControlTexts {
public:
    explicit ControlTexts(TextControls<Text>& controls)
        : controls_(controls),
          texts_([this](int control, const std::string& text) { controls_.setText(static_cast<Text>(control), text); },
                 [this] { controls_.requestTextFrame(); })
    {
    }
    ControlTexts(const ControlTexts&) = delete;
    ControlTexts& operator=(const ControlTexts&) = delete;

    // Holds the changes back until the batch ends; the outermost batch that ends with changes
    // held asks the window for a text frame.
    [[nodiscard]] DeferredTexts::Batch batch() { return DeferredTexts::Batch(texts_); }

    // The text last set for the control: held back, or shown.
    std::string text(Text control) const
    {
        if (const std::string* held = texts_.held(static_cast<int>(control)))
            return *held;
        return controls_.text(control);
    }

    // Shows the text now, or at the next flush while a batch is open.
    void set(Text control, std::string text) { texts_.set(static_cast<int>(control), std::move(text)); }

    // Shows the held texts: the window's text frame has come.
    void flush() { texts_.flush(); }

private:
    TextControls<Text>& controls_;
    DeferredTexts texts_;
};

}  // namespace platform
