/*
 * Drives a ComLedState through a string of events and adds up the startHold and repaint flags of
 * every Change it returns. Each character of the string is one event: 'H' ends the hold timer and
 * every other character sets the signal. After the run the test checks the lamp's lit and holding
 * state and the two counts against the table row.
 */
#include "solvane-nl/com_led_state.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/legend_name.h"

namespace {

using solvane_nl::ComLedState;

// A run of the lamp: the signal's changes ('1' lit, '0' dark) and the ends of the hold timer
// ('H'), and what the lamp then shows and how often it asked its toolkit to act.
struct LampCase {
    const char* legend;
    std::string events;
    bool lit;
    bool holding;
    int holdStarts;
    int repaints;
};

void PrintTo(const LampCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ComLedStateRun : public testing::TestWithParam<LampCase> {};

TEST_P(ComLedStateRun, ShowsTheLitPictureForTheHoldAfterTheSignalLastLitIt)
{
    const LampCase& c = GetParam();
    ComLedState lamp;
    int holdStarts = 0, repaints = 0;
    for (const char event : c.events) {
        // Only '1' gives a lit signal, so '0' or any other character that is not 'H' sets the
        // signal dark.
        const ComLedState::Change change = event == 'H' ? lamp.holdEnded() : lamp.setSignal(event == '1');
        // Each true flag adds one. For "101010", every '1' starts the hold again, which makes 3
        // hold starts, but the lamp stays lit throughout, so there is only 1 repaint.
        holdStarts += change.startHold;
        repaints += change.repaint;
    }
    EXPECT_EQ(lamp.isLit(), c.lit);
    EXPECT_EQ(lamp.isHolding(), c.holding);
    EXPECT_EQ(holdStarts, c.holdStarts);
    EXPECT_EQ(repaints, c.repaints);
}

// Trace of "10H": '1' lights the lamp and starts the hold (1 start, 1 repaint). '0' during the
// hold changes nothing. 'H' ends the hold on a dark signal and darkens the lamp (1 start, 2
// repaints).
INSTANTIATE_TEST_SUITE_P(
    Runs, ComLedStateRun,
    testing::Values(LampCase{"dark signal of a dark lamp changes nothing", "0", false, false, 0, 0},
                    LampCase{"brief signal stays lit for the hold", "10", true, true, 1, 1},
                    LampCase{"hold that ends on a dark signal darkens the lamp and stops", "10H", false, false, 1, 2},
                    LampCase{"signal still lit at the end of the hold keeps the lamp lit", "1H", true, false, 1, 1},
                    LampCase{"dark signal with no hold running darkens at once", "1H0", false, false, 1, 2},
                    LampCase{"stream of reads starts the hold anew and paints once", "101010", true, true, 3, 1},
                    LampCase{"data after a dark lamp lights it again", "10H1", true, true, 2, 3}),
    testsupport::LegendName{});

}  // namespace
