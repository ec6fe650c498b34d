#include "platform/qt/first_activation.h"

#include "platform/qt/application.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/legend_name.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Counts the activations that reach a window, whether or not its handler runs.
struct ActivationCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++count;
        return false;
    }
};

class FirstActivationTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.installEventFilter(&activations);
        window.resize(200, 100);
    }

    // Installs a handler that counts its runs.
    void watch(std::function<void()> extra = {})
    {
        platform::runOnFirstActivation(window, app.guarded([this, extra] {
            ++runs;
            if (extra)
                extra();
        }));
    }

    // Shows the window and waits until it is active and the handler has had its chance.
    void showAndActivate()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::qWait(20);
    }

    // Gives the focus back to the window, as the desktop does when a dialog closes or the
    // user comes back from another program.
    void giveFocusBack()
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::qWait(20);
    }

    platform::Application app;
    platform_test::MessageBoxRecorder recorder{app};
    QWidget window;
    ActivationCounter activations;
    int runs = 0;
};

TEST_F(FirstActivationTest, RunsOnceTheShownWindowBecomesActive)
{
    watch();
    QTest::qWait(20);
    EXPECT_EQ(runs, 0);

    showAndActivate();

    EXPECT_EQ(runs, 1);
}

TEST_F(FirstActivationTest, RunsWhenInstalledAfterTheWindowBecameActive)
{
    showAndActivate();
    watch();
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);
}

// What takes the focus away from the main window before it gets it back.
struct FocusAway {
    const char* legend;
    std::function<void(QWidget& window)> takeFocus;
};

void PrintTo(const FocusAway& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class FocusComingBack : public FirstActivationTest, public testing::WithParamInterface<FocusAway> {};

TEST_P(FocusComingBack, DoesNotRunItAgain)
{
    watch();
    showAndActivate();
    ASSERT_EQ(runs, 1);

    GetParam().takeFocus(window);
    giveFocusBack();
    GetParam().takeFocus(window);
    giveFocusBack();

    // The window really was activated again, twice, and the handler stayed quiet.
    EXPECT_EQ(activations.count, 3);
    EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusComingBack,
    testing::Values(FocusAway{"modal dialog",
                              [](QWidget& window) {
                                  QDialog dialog(&window);
                                  QTimer::singleShot(50, &dialog, &QDialog::accept);
                                  dialog.exec();
                              }},
                    FocusAway{"message box",
                              [](QWidget& window) {
                                  QMessageBox box(QMessageBox::Critical, "Box", "Text", QMessageBox::Ok, &window);
                                  QTimer::singleShot(50, &box, &QMessageBox::accept);
                                  box.exec();
                              }},
                    FocusAway{"another program's window",
                              [](QWidget&) {
                                  QWidget other;
                                  other.show();
                                  other.activateWindow();
                                  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
                              }}),
    testsupport::LegendName{});

// The Dutch window opens its port at the first activation; a failure there shows a modal
// error box, whose closing must not open the port a second time.
TEST_F(FirstActivationTest, HandlerThatShowsAModalBoxRunsOnce)
{
    app.setMessageBoxSink({});
    watch([] {
        QTimer::singleShot(50, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        throw std::runtime_error("Unable to open com port (win error code: 2)");
    });

    showAndActivate();
    QTest::qWait(150);
    giveFocusBack();

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FirstActivationTest, ErrorInTheHandlerReachesTheErrorBoxOnce)
{
    watch([] { throw std::runtime_error("Failed to load settings"); });

    showAndActivate();
    giveFocusBack();

    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "Failed to load settings.");
    EXPECT_EQ(runs, 1);
}

}  // namespace
