#include "solvane-nl/qt/com_led.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include "platform/qt/application.h"
#include "tests/support/pty_event_loop.h"

namespace {

using namespace std::chrono_literals;
using solvane_nl::TComLed;

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget& widget, int& paints) : paints_(paints) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    int& paints_;
};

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

// A stream of data signals the lamp at every read, hundreds of times a second: it paints when
// its picture changes, lit once and dark once, not once a read.
TEST_F(ComLedTest, StreamOfSignalsPaintsLitOnceAndDarkOnce)
{
    int paints = 0;
    PaintCounter counter(lamp, paints);
    lamp.show();
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return paints > 0; }));
    paints = 0;

    for (int read = 0; read < 200; ++read) {
        lamp.setSignal(true);
        lamp.setSignal(false);
        QApplication::processEvents();  // one turn of the loop a read
    }
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return !lamp.isLit() && !lamp.isHolding(); }));
    testsupport::runEventsFor(20ms);
    EXPECT_EQ(paints, 2);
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
