#pragma once

#include <chrono>

namespace solvane_nl {

// What the data lamp ComLed6 shows, whatever toolkit draws it. The lamp follows a signal (the
// port's received-data signal) that goes lit and dark again within one turn of the event loop
// while data arrives, so a lit picture is held for HoldTime after the signal last lit it: the
// lamp flickers visibly while sentences arrive and goes dark when the line falls silent. The
// hold runs only from a lit signal until HoldTime later, so a silent line keeps no timer
// going. The toolkit's lamp runs the hold timer and paints the picture isLit() names.
// UI thread only.
class ComLedState {
public:
    static constexpr std::chrono::milliseconds HoldTime{50};

    // What the toolkit's lamp does after an event: start its hold timer for HoldTime (anew
    // when it runs), repaint.
    struct Change {
        bool startHold = false;
        bool repaint = false;
    };

    // The signal changes.
    Change setSignal(bool lit);

    // The hold timer has run out; a lamp that could not start it calls this at once.
    Change holdEnded();

    // Whether the lit picture shows.
    bool isLit() const { return lit_; }
    // Whether a hold runs.
    bool isHolding() const { return holding_; }

private:
    Change show(bool lit);

    bool signal_ = false;
    bool lit_ = false;
    bool holding_ = false;
};

}  // namespace solvane_nl
