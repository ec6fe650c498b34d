#pragma once

#include <chrono>
#include <string>

namespace testsupport {

// A folder that turns read-only under a running program. Root, who runs the tests, writes
// into folders whatever their permissions say; a read-only mount stops root too. Mounting
// needs a user and mount namespace of the test's own (`unshare --user --map-root-user
// --mount`), so a test that needs one runs itself again inside such a namespace:
//
//   if (!testsupport::insidePrivateMountNamespace()) {
//       const auto run = testsupport::rerunCurrentTestInPrivateMountNamespace();
//       if (run.outcome == testsupport::NamespaceRun::Unavailable) GTEST_SKIP() << run.output;
//       EXPECT_EQ(run.outcome, testsupport::NamespaceRun::Passed) << run.output;
//       return;
//   }
//   testsupport::ScratchMount settings(folder);  // ... the test proper
struct NamespaceRun {
    enum Outcome { Passed, Failed, Unavailable };
    Outcome outcome = Failed;
    std::string output;  // what the run wrote, or why there was none
};

// Whether this process is the run that rerunCurrentTestInPrivateMountNamespace() started.
bool insidePrivateMountNamespace();

// Throws std::logic_error naming `what` unless this process is that run and sits in a user
// namespace of its own: what it mounts there never reaches the machine's own mounts.
void requirePrivateMountNamespace(const std::string& what);

// Runs the test that is running now once more, alone, in a new process inside a user and
// mount namespace of its own, and waits for it. Unavailable when the system allows no such
// namespace.
NamespaceRun rerunCurrentTestInPrivateMountNamespace(std::chrono::seconds timeout = std::chrono::seconds{120});

// A small memory file system mounted on an existing, empty folder, inside the private
// namespace only (the constructor refuses to mount anywhere else, so the machine's own
// mounts are never touched). Unmounted when the object goes.
class ScratchMount {
public:
    explicit ScratchMount(std::string folder);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // Makes the file system read-only (writes fail with EROFS, for root too), or writable.
    void setReadOnly(bool readOnly);

private:
    std::string folder_;
};

}  // namespace testsupport
