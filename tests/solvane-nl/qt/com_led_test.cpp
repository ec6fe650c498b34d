#include "solvane-nl/qt/com_led.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "platform/qt/application.h"
#include "tests/support/pty_event_loop.h"

namespace {

using namespace std::chrono_literals;
using solvane_nl::TComLed;

class ComLedTest : public testing::Test {
protected:
    platform::Application app;
    TComLed lamp;
};

// The port's signal goes lit and dark within one turn of the event loop; the lamp shows its
// lit picture for a while all the same, then goes dark with no timer left running.
TEST_F(ComLedTest, HoldsABriefSignalLitThenGoesDarkAndIdle)
{
    EXPECT_FALSE(lamp.isLit());
    lamp.setSignal(true);
    lamp.setSignal(false);
    EXPECT_TRUE(lamp.isLit());
    EXPECT_TRUE(lamp.isHolding());

    EXPECT_TRUE(testsupport::runEventsUntil([&] { return !lamp.isLit(); }));
    EXPECT_FALSE(lamp.isHolding());
}

TEST_F(ComLedTest, StaysLitWhileTheSignalIsOnAndDarkensAtOnceWhenNotHolding)
{
    lamp.setSignal(true);
    testsupport::runEventsFor(std::chrono::milliseconds(TComLed::HoldTime * 3));
    EXPECT_TRUE(lamp.isLit()) << "a signal still on keeps the lamp lit past the hold";
    EXPECT_FALSE(lamp.isHolding());

    lamp.setSignal(false);
    EXPECT_FALSE(lamp.isLit());
}

TEST_F(ComLedTest, PaintsDifferentPicturesLitAndDark)
{
    lamp.setSignal(false);
    const QImage dark = lamp.grab().toImage();
    lamp.setSignal(true);
    const QImage lit = lamp.grab().toImage();
    EXPECT_EQ(lit.size(), QSize(25, 25));
    EXPECT_NE(lit, dark);
    const QColor centreLit = lit.pixelColor(12, 12);
    const QColor centreDark = dark.pixelColor(12, 12);
    EXPECT_GT(centreLit.red(), centreDark.red());
    EXPECT_GT(centreLit.red(), 2 * centreLit.blue()) << "a red lamp";
}

}  // namespace
