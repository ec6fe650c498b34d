#include "platform/ui/application_core.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::HelpCommand;
using platform::HelpRequest;
using platform::MessageBoxRequest;

MessageBoxRequest errorBox(const std::string& text)
{
    return {MessageBoxRequest::Icon::Error, "TComPort ver. 2.10 example", text};
}

// The core over a toolkit that the test plays: its modal boxes and help viewer record what
// they are asked, and its event loop is turned by hand, delivering each posted call once.
class RecordingApplication : public platform::ApplicationCore {
public:
    // Delivers the calls posted so far and those posted meanwhile, as an event loop would.
    void runLoop()
    {
        while (waitingCalls_ > 0) {
            --waitingCalls_;
            runPosted();
        }
    }

    std::vector<MessageBoxRequest> toolkitBoxes;
    std::vector<HelpRequest> viewerRequests;

private:
    void showModalBox(const MessageBoxRequest& request) override { toolkitBoxes.push_back(request); }
    void showHelp(const HelpRequest& request) override { viewerRequests.push_back(request); }
    void postToEventLoop() override { ++waitingCalls_; }

    int waitingCalls_ = 0;
};

class ApplicationCoreTest : public testing::Test {
protected:
    ApplicationCoreTest()
    {
        app.setMessageBoxSink([this](const MessageBoxRequest& box) { boxes.push_back(box); });
    }

    RecordingApplication app;
    std::vector<MessageBoxRequest> boxes;
};

TEST_F(ApplicationCoreTest, GuardShowsOneErrorBoxPerEscapedExceptionAndTheProgramCarriesOn)
{
    int worked = 0;
    EXPECT_FALSE(app.guard([] { throw std::runtime_error("Failed to load settings"); }));
    EXPECT_TRUE(app.guard([&] { ++worked; }));
    EXPECT_FALSE(app.guard([] { throw std::runtime_error("Failed to store settings"); }));

    EXPECT_EQ(boxes, (std::vector{errorBox("Failed to load settings."), errorBox("Failed to store settings.")}));
    EXPECT_EQ(worked, 1);
    EXPECT_TRUE(app.toolkitBoxes.empty());
}

// A toolkit hands a signal's arguments to the guarded handler; one that throws shows its box.
TEST_F(ApplicationCoreTest, GuardedHandlerTakesItsArgumentsAndIsGuarded)
{
    std::vector<int> seen;
    auto handler = app.guarded([&](int index) {
        seen.push_back(index);
        if (index < 0)
            throw std::runtime_error("List index out of bounds (-1)");
    });
    handler(2);
    handler(-1);
    handler(3);
    EXPECT_EQ(seen, (std::vector{2, -1, 3}));
    EXPECT_EQ(boxes, std::vector{errorBox("List index out of bounds (-1)")});
}

// Posted work waits for the loop, runs in the order posted, and a piece that throws shows
// its box without stopping the pieces after it; a piece may post more, which comes last.
TEST_F(ApplicationCoreTest, PostedWorkRunsInOrderUnderTheGuard)
{
    std::vector<int> ran;
    app.post([&] {
        ran.push_back(1);
        app.post([&] { ran.push_back(4); });
    });
    app.post([] { throw std::runtime_error("second"); });
    app.post([&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty()) << "ran before the loop";

    app.runLoop();

    EXPECT_EQ(ran, (std::vector{1, 3, 4}));
    EXPECT_EQ(boxes, std::vector{errorBox("second.")});
}

// A serial error is shown once the current event has been handled, and only while the
// window it concerns still exists.
TEST_F(ApplicationCoreTest, ErrorShownLaterWaitsForTheLoopAndNothingShowsWhenItsWindowIsGone)
{
    bool keptExists = true;
    bool goneExists = true;
    app.showErrorLater(std::make_exception_ptr(std::runtime_error("Cannot connect to COM7 . Gone")),
                       [&] { return keptExists; });
    app.showErrorLater(std::make_exception_ptr(std::runtime_error("for the closed window")),
                       [&] { return goneExists; });
    EXPECT_TRUE(boxes.empty()) << "shown inside the event that raised it";

    goneExists = false;
    app.runLoop();

    EXPECT_EQ(boxes, std::vector{errorBox("Cannot connect to COM7 . Gone.")});
}

TEST_F(ApplicationCoreTest, WorkPostedForAnOwnerIsDroppedWhenTheOwnerIsGone)
{
    std::vector<std::string> ran;
    auto kept = std::make_unique<platform::LifetimeToken>();
    auto gone = std::make_unique<platform::LifetimeToken>();
    app.post(*kept, [&] { ran.push_back("kept"); });
    app.post(*gone, [&] { ran.push_back("gone"); });
    gone.reset();

    app.runLoop();

    EXPECT_EQ(ran, std::vector<std::string>{"kept"});
}

// Tests put recorders in place of the message boxes and the help viewer; emptied, the
// toolkit's own take over again.
TEST_F(ApplicationCoreTest, BoxesAndHelpGoToTheInstalledSinksAndBackToTheToolkitOnceEmptied)
{
    std::vector<HelpRequest> helpRequests;
    app.setHelpHandler([&](const HelpRequest& request) { helpRequests.push_back(request); });
    app.setHelpFile("/home/ann/solvane/Solvane.chm");
    app.helpCommand(HelpCommand::Contents, 0);
    app.showError(std::make_exception_ptr(std::runtime_error("Port COM3 is busy")));

    const HelpRequest contents{"/home/ann/solvane/Solvane.chm", HelpCommand::Contents, 0};
    EXPECT_EQ(helpRequests, std::vector{contents});
    EXPECT_EQ(boxes, std::vector{errorBox("Port COM3 is busy.")});
    EXPECT_TRUE(app.viewerRequests.empty());
    EXPECT_TRUE(app.toolkitBoxes.empty());

    app.setHelpHandler({});
    app.setMessageBoxSink({});
    app.helpCommand(HelpCommand::Contents, 0);
    app.showError(std::make_exception_ptr(std::runtime_error("Port COM3 is busy")));

    EXPECT_EQ(app.viewerRequests, std::vector{contents});
    EXPECT_EQ(app.toolkitBoxes, std::vector{errorBox("Port COM3 is busy.")});
    EXPECT_EQ(helpRequests.size(), 1u);
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
