#include "platform/qt/help_viewer_process.h"

#include "platform/qt/application.h"
#include "tests/support/child_process.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/pty_event_loop.h"
#include "tests/support/temp_folder.h"

#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::HelpViewerProcess;
using platform::MessageBoxRequest;

// What the stand-in viewer does, for the viewers started while this lives.
class FakeViewerMode {
public:
    explicit FakeViewerMode(const std::string& mode) { ::setenv("FAKE_HELP_VIEWER", mode.c_str(), 1); }
    ~FakeViewerMode() { ::unsetenv("FAKE_HELP_VIEWER"); }
};

// Whether the process is gone and reaped: a zombie still counts as a process here.
bool reaped(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// What the recording stand-in wrote: its arguments, its open descriptors, its input.
struct Record {
    std::vector<std::string> arguments;
    std::set<int> descriptors;
    std::string input;
};

Record readRecord(const std::string& path)
{
    Record record;
    if (!std::filesystem::exists(path))
        return record;
    const std::string text = testsupport::readBytes(path);
    const std::size_t fds = text.find("fds:");
    const std::size_t lineEnd = text.find('\n', fds);
    if (fds == std::string::npos || lineEnd == std::string::npos)
        return record;
    std::istringstream arguments(text.substr(0, fds));
    for (std::string argument; std::getline(arguments, argument, '\0');)
        record.arguments.push_back(argument);
    std::istringstream numbers(text.substr(fds + 4, lineEnd - fds - 4));
    for (int fd; numbers >> fd;)
        record.descriptors.insert(fd);
    record.input = text.substr(lineEnd + 1);
    return record;
}

class HelpViewerProcessTest : public testing::Test {
protected:
    HelpViewerProcessTest() { testsupport::ensureQtApplication(); }

    testsupport::TempFolder folder;
};

TEST_F(HelpViewerProcessTest, ViewerGetsTheFileAsItsOneArgumentLaterRequestsOnItsInputAndNoOtherDescriptor)
{
    const std::string recordFile = folder.file("record");
    FakeViewerMode mode("record:" + recordFile);
    // A descriptor of this program that a child would inherit if nothing closed it, as the
    // serial line's would be.
    const int inheritable = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inheritable, 3);
    // A name that a shell would split, expand and run a command from.
    const std::string odd = folder.path() + "/it's \"my\" $(touch pwned); *.chm";
    const std::string second = folder.file("second help.chm");

    HelpViewerProcess process(FAKE_HELP_VIEWER);
    ASSERT_EQ(process.showContents(odd), std::nullopt);
    const pid_t viewer = *process.pid();
    ASSERT_EQ(process.showContents(second), std::nullopt);
    ::close(inheritable);

    ASSERT_TRUE(testsupport::runEventsUntil([&] { return readRecord(recordFile).input.size() == second.size() + 1; }));
    const Record record = readRecord(recordFile);
    EXPECT_EQ(record.arguments, (std::vector<std::string>{FAKE_HELP_VIEWER, odd}));
    EXPECT_EQ(record.input, second + '\0');
    EXPECT_EQ(record.descriptors, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(process.pid(), viewer);
    EXPECT_FALSE(std::filesystem::exists(folder.file("pwned")));
}

TEST_F(HelpViewerProcessTest, ViewerThatCrashesIsReapedAndReportedAndTheNextRequestStartsAnother)
{
    FakeViewerMode mode("crash");
    HelpViewerProcess process(FAKE_HELP_VIEWER);
    std::vector<std::pair<int, std::string>> ends;
    process.setEndHandler([&](int status, const std::string& file) { ends.emplace_back(status, file); });

    ASSERT_EQ(process.showContents("/home/ann/Solvane.chm"), std::nullopt);
    const pid_t first = *process.pid();
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return !ends.empty(); }));

    EXPECT_TRUE(platform::helpViewerFailed(ends[0].first));
    EXPECT_EQ(ends[0].second, "/home/ann/Solvane.chm");
    EXPECT_FALSE(process.pid().has_value());
    EXPECT_TRUE(reaped(first));

    ASSERT_EQ(process.showContents("/home/ann/Solvane.chm"), std::nullopt);
    ASSERT_TRUE(process.pid().has_value());
    EXPECT_NE(*process.pid(), first);
}

TEST_F(HelpViewerProcessTest, ViewerThatTakesNoRequestsIsReplacedAndEverythingEndsWithTheOwner)
{
    FakeViewerMode mode("hang");
    std::optional<HelpViewerProcess> process(std::in_place, FAKE_HELP_VIEWER);
    int ends = 0;
    process->setEndHandler([&](int, const std::string&) { ++ends; });
    ASSERT_EQ(process->showContents("/a.chm"), std::nullopt);
    const pid_t first = *process->pid();

    // The requests fill the socket that the viewer never reads; none of them waits for it.
    const std::string longName = "/" + std::string(4000, 'h') + ".chm";
    for (int i = 0; i < 1000 && process->pid() == first; ++i)
        ASSERT_EQ(process->showContents(longName), std::nullopt);
    ASSERT_TRUE(process->pid().has_value());
    const pid_t second = *process->pid();
    EXPECT_NE(second, first);
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return reaped(first); }));
    EXPECT_EQ(ends, 0) << "a viewer ended by its owner is not reported";

    process.reset();
    EXPECT_TRUE(reaped(second));
}

// Orphans among this process's descendants come to it while this lives, so that it can see
// how they end.
class AdoptingOrphans {
public:
    AdoptingOrphans() { EXPECT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    ~AdoptingOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// A viewer that hangs reads no requests, so it never sees its socket close: it ends all the
// same when its program is killed.
TEST_F(HelpViewerProcessTest, ViewerThatHangsEndsWhenItsProgramIsKilled)
{
    AdoptingOrphans adopting;
    testsupport::ChildProcess owner({HELP_VIEWER_OWNER, FAKE_HELP_VIEWER, "/home/ann/Solvane.chm"},
                                    folder.file("owner.out"), {{"FAKE_HELP_VIEWER", "hang"}});
    pid_t viewer = 0;
    ASSERT_TRUE(testsupport::waitUntil([&] { return std::sscanf(owner.output().c_str(), "%d\n", &viewer) == 1; },
                                       std::chrono::seconds(10)))
        << owner.output();

    ASSERT_EQ(::kill(owner.pid(), SIGKILL), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return owner.ended(); }, std::chrono::seconds(10)));
    int status = 0;
    const bool ended = testsupport::waitUntil([&] { return ::waitpid(viewer, &status, WNOHANG) == viewer; },
                                              std::chrono::seconds(10));
    if (!ended) {  // left behind: this test ends it
        ::kill(viewer, SIGKILL);
        ::waitpid(viewer, &status, 0);
    }
    EXPECT_TRUE(ended) << "the viewer outlived its program";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

TEST_F(HelpViewerProcessTest, ViewerThatCannotStartIsReported)
{
    HelpViewerProcess process("/nonexistent/solvane-help");
    EXPECT_EQ(process.showContents("/home/ann/Solvane.chm"),
              "The help viewer \"/nonexistent/solvane-help\" cannot be started: No such file or directory.");
    EXPECT_FALSE(process.pid().has_value());
}

// The route the Help menu takes, with a viewer that dies as the help file library did on a
// damaged file: the program's own window and event loop carry on, and the user is told.
TEST(ApplicationHelp, ViewerThatCrashesCostsOnlyTheHelpWindow)
{
    platform::Application app;
    platform_test::MessageBoxRecorder recorder{app};
    QWidget mainWindow;
    mainWindow.show();
    app.setMainWindow(&mainWindow);
    app.setHelpViewerProgram(FAKE_HELP_VIEWER);
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(10);

    {
        FakeViewerMode mode("crash");
        app.setHelpFile("/home/ann/solvane/Solvane.chm");
        app.helpCommand(platform::HelpCommand::Contents, 0);
    }
    ASSERT_NE(app.helpViewerProcess(), nullptr);
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return !recorder.boxes.empty(); }));

    EXPECT_EQ(recorder.boxes, (std::vector{MessageBoxRequest{MessageBoxRequest::Icon::Warning, "Solvane Help",
                                                             "The help viewer stopped while it showed "
                                                             "\"/home/ann/solvane/Solvane.chm\". The help file "
                                                             "may be damaged."}}));
    const int before = ticks;
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return ticks > before + 2; }));
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST(ApplicationHelp, ViewerThatCannotStartGivesAMessageAndNoErrorBox)
{
    platform::Application app;
    platform_test::MessageBoxRecorder recorder{app};
    app.setHelpViewerProgram("/nonexistent/solvane-help");
    app.setHelpFile("/home/ann/solvane/Solvane.chm");
    app.helpCommand(platform::HelpCommand::Contents, 0);

    EXPECT_EQ(recorder.boxes,
              (std::vector{MessageBoxRequest{MessageBoxRequest::Icon::Warning, "Solvane Help",
                                             "The help viewer \"/nonexistent/solvane-help\" cannot be started: "
                                             "No such file or directory."}}));
}

}  // namespace
