/*
 * Runs a test again inside a user and mount namespace of its own, and mounts small memory file
 * systems there that can be made read-only. The outer run first probes unshare. It then starts its
 * own executable filtered to the current test with the marker variable set, and judges the child
 * by its exit status and its summary line. The inner run recognises itself by that variable and by
 * its uid map, and ScratchMount refuses to mount unless both hold.
 */
#include "tests/support/private_mount_namespace.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

namespace {

using namespace std::chrono_literals;

constexpr char kMarker[] = "SOLVANE_TEST_IN_PRIVATE_MOUNT_NAMESPACE";

// Whether this process runs in a user namespace other than the machine's first one: there
// the map of user ids covers only the ids the namespace was given, never the full range.
bool inChildUserNamespace()
{
    std::ifstream map("/proc/self/uid_map");
    unsigned long long inside = 0, outside = 0, count = 0;
    // Reads the first line of the map (inside id, outside id, count). A map that cannot be read
    // counts as the machine's first namespace.
    if (!(map >> inside >> outside >> count))
        return false;
    // The machine's first namespace maps every id in one line with this count. A namespace made
    // with --map-root-user maps a single id.
    return count != 4294967295ULL;
}

}  // namespace

bool insidePrivateMountNamespace()
{
    const char* marker = std::getenv(kMarker);
    return marker != nullptr && std::string(marker) == "1";
}

void requirePrivateMountNamespace(const std::string& what)
{
    if (!insidePrivateMountNamespace() || !inChildUserNamespace())
        throw std::logic_error(what + " outside the test's private namespace");
}

NamespaceRun rerunCurrentTestInPrivateMountNamespace(std::chrono::seconds timeout)
{
    const std::vector<std::string> unshare = {"unshare", "--user", "--map-root-user", "--mount",
                                              "--propagation", "private"};
    std::vector<std::string> probe = unshare;
    probe.push_back("true");
    // A dry run with `true` comes first, so that a system without such namespaces is told apart
    // from a test that fails inside one.
    if (!runCommand(probe, {}, 30s))
        return {NamespaceRun::Unavailable,
                "skipped: this system allows no user and mount namespace of the test's own (`unshare --user "
                "--map-root-user --mount true` failed), and without one nothing can make a folder read-only for "
                "root, who runs the tests"};

    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> command = unshare;
    command.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
    // The filter names exactly this test, so the child runs it alone.
    command.push_back(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());

    TempFolder logs;
    ChildProcess run(command, logs.file("output"), {{kMarker, "1"}});
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!run.ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    const bool intime = run.ended();
    const int status = run.stop();
    std::string output = run.output();
    if (!intime)
        output += "\n(the run inside the namespace did not end in time)";
    const bool passed = intime && WIFEXITED(status) && WEXITSTATUS(status) == 0
                        && output.find("[  PASSED  ] 1 test.") != std::string::npos;
    return {passed ? NamespaceRun::Passed : NamespaceRun::Failed, output};
}

ScratchMount::ScratchMount(std::string folder) : folder_(std::move(folder))
{
    requirePrivateMountNamespace("ScratchMount");
    // nosuid and nodev keep the scratch file system from serving set-id programs or device nodes.
    // The size keeps it small, and the mode lets only its owner write, who is root inside the
    // namespace.
    if (::mount("solvane-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0)
        throw std::runtime_error("cannot mount a tmpfs on " + folder_ + ": " + std::strerror(errno));
}

// Detaches lazily, so the file system goes even while a file on it is still open.
ScratchMount::~ScratchMount()
{
    ::umount2(folder_.c_str(), MNT_DETACH);
}

void ScratchMount::setReadOnly(bool readOnly)
{
    // A remount takes the whole set of flags, so nosuid and nodev are given again alongside the
    // read-only flag, which is added or left out.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    if (::mount(nullptr, folder_.c_str(), nullptr, flags, nullptr) != 0)
        throw std::runtime_error("cannot remount " + folder_ + ": " + std::strerror(errno));
}

}  // namespace testsupport
