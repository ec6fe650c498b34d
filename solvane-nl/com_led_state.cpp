#include "solvane-nl/com_led_state.h"

namespace solvane_nl {

ComLedState::Change ComLedState::setSignal(bool lit)
{
    signal_ = lit;
    if (lit) {
        // A running hold starts anew: the picture stays lit while data flows.
        Change change = show(true);
        change.startHold = true;
        holding_ = true;
        return change;
    }
    // A dark signal during the hold darkens the lamp when the hold ends.
    return holding_ ? Change{} : show(false);
}

ComLedState::Change ComLedState::holdEnded()
{
    holding_ = false;
    return show(signal_);
}

ComLedState::Change ComLedState::show(bool lit)
{
    if (lit_ == lit)
        return {};
    lit_ = lit;
    return {.repaint = true};
}

}  // namespace solvane_nl
