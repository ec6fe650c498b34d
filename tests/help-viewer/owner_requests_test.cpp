/*
 * Feeds bytes into OwnerRequests through one end of a Unix stream socket pair, then runs the Qt
 * event loop until its callbacks fire. One callback collects each request path, and the other
 * counts reports that the owner's end has closed.
 */
#include "help-viewer/owner_requests.h"

#include "tests/support/pty_event_loop.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The viewer's input: [0] is the owner's end, [1] the viewer's.
struct SocketPair {
    SocketPair()
    {
        testsupport::ensureQtApplication();
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
    }
    ~SocketPair()
    {
        for (int fd : ends)
            if (fd >= 0)
                ::close(fd);
    }
    int ends[2] = {-1, -1};
};

class OwnerRequestsTest : public testing::Test {
protected:
    void send(const std::string& bytes)
    {
        ASSERT_EQ(::write(pair.ends[0], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    SocketPair pair;
    // Refers to pair.ends, declared after pair so it binds to a constructed member.
    int (&sockets)[2] = pair.ends;
    std::vector<std::string> requests;
    int ends = 0;
    // Declared last, so requests and ends exist before any callback can run; it reads from the
    // viewer's end [1].
    help_viewer::OwnerRequests owner{sockets[1], [this](const std::string& file) { requests.push_back(file); },
                                     [this] { ++ends; }};
};

TEST_F(OwnerRequestsTest, EachPathEndsWithANulAndMayArriveInPieces)
{
    send("/home/ann/Solv");
    testsupport::runEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(requests.empty());
    // The 19 bytes are "ane.chm", NUL, "/b c.chm", NUL, "/d" (7+1+8+1+2). The trailing "/d" has no
    // NUL yet, so only two requests come.
    send(std::string("ane.chm\0/b c.chm\0/d", 19));

    ASSERT_TRUE(testsupport::runEventsUntil([&] { return requests.size() == 2; }));
    EXPECT_EQ(requests, (std::vector<std::string>{"/home/ann/Solvane.chm", "/b c.chm"}));
    EXPECT_EQ(ends, 0);
}

TEST_F(OwnerRequestsTest, OverlongRequestIsDroppedWholeAndTheNextOneServed)
{
    send(std::string(help_viewer::OwnerRequests::kMaxRequest + 10, 'x') + '\0' + "/next.chm" + '\0');
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return !requests.empty(); }));
    EXPECT_EQ(requests, std::vector<std::string>{"/next.chm"});
}

TEST_F(OwnerRequestsTest, ClosedOwnerEndIsReportedOnce)
{
    ::close(sockets[0]);
    // Marks the end closed, so the destructor does not close it a second time.
    sockets[0] = -1;
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return ends == 1; }));
    // Another 50 ms of events shows the close is not reported again.
    testsupport::runEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(ends, 1);
}

}  // namespace
