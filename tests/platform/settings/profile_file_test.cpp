/*
 * Tests writing a settings file to disk through writeProfileString on POSIX systems, where an
 * empty error_code means the write took effect. The usual path puts the new bytes in a temporary
 * file and renames it over the old one through replaceFile. A hook set with
 * setReplaceFileHookForTesting stands at that step, so tests can make it fail or end the process
 * there. The cases check that a failure, crash, full disk or kill leaves the old file whole with
 * no temporary file behind, and that permissions and symbolic links are kept. They also check that
 * a folder refusing new files gets the file written in place and that another user's link is never
 * followed. Several tests fork or act as other users, and some skip without root or namespaces.
 */
#include "platform/settings/profile_file.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

#include "platform/os/file_store.h"
#include "tests/support/other_users.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::string_literals;
using platform::writeProfileString;
using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

// The two contents differ only in k's value, so a test can tell which one a file holds; the
// comment line shows that bytes outside the key survive.
const std::string kOld = "; kept\r\n[S]\r\nk=old\r\n";
const std::string kNew = "; kept\r\n[S]\r\nk=new\r\n";

mode_t modeOf(const std::string& path)
{
    // Zeroed, so a failed stat that has already been reported yields mode 0; the mask keeps the
    // permission, set-id and sticky bits and drops the file type.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Clears the replacement hook however the test ends.
struct ReplaceHookScope {
    // The hook is process-wide, so it must be cleared before any later test runs.
    explicit ReplaceHookScope(platform::ReplaceFileHook hook) { platform::setReplaceFileHookForTesting(std::move(hook)); }
    ~ReplaceHookScope() { platform::setReplaceFileHookForTesting(nullptr); }
};

TEST(ProfileWrite, CreatesSingleByteFileInExistingFolder)
{
    TempFolder folder;
    const std::string path = folder.file("new.ini");
    // The UTF-8 value is stored in the single-byte encoding, its two-byte character as one byte.
    EXPECT_FALSE(writeProfileString(path, "S", "k", "caf\xC3\xA9"));
    EXPECT_EQ(readBytes(path), "[S]\r\nk=caf\xE9\r\n");
    EXPECT_EQ(folder.names(), std::set<std::string>{"new.ini"}) << "no temporary file left behind";
}

TEST(ProfileWrite, FailureChangesNothingOnDisk)
{
    TempFolder folder;
    writeBytes(folder.file("plain"), kOld);
    writeBytes(folder.file("a.ini"), kOld);
    ASSERT_EQ(::mkdir(folder.file("dir.ini").c_str(), 0755), 0);
    struct Row {
        const char* legend;
        std::string path;
        std::string value;
    } rows[] = {
        {"folder missing", folder.file("none/a.ini"), "new"},
        {"folder is a regular file", folder.file("plain/a.ini"), "new"},
        {"settings file is a directory", folder.file("dir.ini"), "new"},
        {"empty name", "", "new"},
        {"value holding a line break", folder.file("a.ini"), "new\r\n[Evil]"},
    };
    const auto namesBefore = folder.names();
    for (const Row& row : rows) {
        // Each row must report an error; afterwards the folder lists the same names and both files
        // hold their old bytes.
        EXPECT_TRUE(writeProfileString(row.path, "S", "k", row.value)) << row.legend;
        EXPECT_EQ(folder.names(), namesBefore) << row.legend;
        EXPECT_EQ(readBytes(folder.file("plain")), kOld) << row.legend;
        EXPECT_EQ(readBytes(folder.file("a.ini")), kOld) << row.legend;
    }
    // A missing folder is not created along the way.
    EXPECT_FALSE(std::filesystem::exists(folder.file("none")));
}

// Runs body in a child process that lacks root's right to ignore file permissions (as root it
// becomes the user and group "nobody" first). Gives the child's exit code, or -1 when it did
// not exit normally.
int runUnprivileged(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups are dropped first, then the group id, then the user id, because after setuid the
        // process may no longer change the others; exit code 100 marks a failed drop.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The body's result comes back through the exit status, which keeps only its low 8 bits.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProfileWrite, ReadOnlyFileOrFolderIsNotWritten)
{
    TempFolder folder;
    const std::string readOnlyFile = folder.file("ro.ini");
    const std::string lockedFolder = folder.file("locked");
    const std::string newInLockedFolder = lockedFolder + "/a.ini";
    const std::string unreadable = folder.file("secret.ini");
    ASSERT_EQ(::mkdir(lockedFolder.c_str(), 0755), 0);
    for (const std::string& path : {readOnlyFile, unreadable})
        writeBytes(path, kOld);
    ::chmod(readOnlyFile.c_str(), 0444);
    ::chmod(lockedFolder.c_str(), 0555);
    ::chmod(unreadable.c_str(), 0200);
    // As root, the files and folders are given to the user the child becomes, so the bits apply to
    // their owner: even the owner may not write 0444, create in 0555 or read 0200.
    if (::geteuid() == 0) {
        for (const std::string& path : {folder.path(), readOnlyFile, lockedFolder, unreadable})
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
    }

    const int failures = runUnprivileged([&] {
        int failed = 0;
        // One failure is counted per path: a read-only file, a new file in a read-only folder, and
        // a file the user may write but not read.
        for (const std::string& path : {readOnlyFile, newInLockedFolder, unreadable})
            failed += writeProfileString(path, "S", "k", "new") ? 1 : 0;
        return failed;
    });
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(readBytes(readOnlyFile), kOld);
    EXPECT_FALSE(std::filesystem::exists(newInLockedFolder));
    ::chmod(unreadable.c_str(), 0600);
    // The file has just been made readable by its owner, only so that its kept bytes can be
    // checked.
    EXPECT_EQ(readBytes(unreadable), kOld);
    // The writer did not loosen the read-only mode to get the write through.
    EXPECT_EQ(modeOf(readOnlyFile), 0444u);
}

ino_t inodeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// A writable file in a folder that refuses the user a new file there (no right to write the
// folder, or a sticky folder and a file of another user's): the crash-safe replacement cannot
// make its temporary file or rename it, so the file itself is written, as the Windows profile
// writer does, growing and shrinking.
TEST(ProfileWrite, FolderRefusingNewFilesGetsTheFileWrittenInPlace)
{
    if (!testsupport::canActAsOtherUsers())
        GTEST_SKIP() << "needs root, to act as two other users";
    struct Row {
        const char* legend;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t fileOwner;
    } rows[] = {
        {"folder the user may not write", 0555, testsupport::kVictimUser, testsupport::kVictimUser},
        {"sticky folder, another user's file", 01777, 0, testsupport::kAttackerUser},
    };
    for (const Row& row : rows) {
        TempFolder parent;
        const std::string folder = parent.file("shared");
        const std::string path = folder + "/a.ini";
        // The folder starts private and writable so the file can be set up in it; only then are
        // its owner and mode changed to refuse new files.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        writeBytes(path, kOld);
        ASSERT_EQ(::chown(path.c_str(), row.fileOwner, row.fileOwner), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(::chown(folder.c_str(), row.folderOwner, row.folderOwner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
        // The parent is opened to everyone so the acting user can reach the folder.
        ASSERT_EQ(::chmod(parent.path().c_str(), 0755), 0);
        const ino_t inode = inodeOf(path);

        // Writing 3000 bytes and then a short value makes the file grow and then shrink, so an
        // in-place write must also cut off the old tail.
        const std::string longValue(3000, 'L');
        // Runs the write as the other user and passes its error value back as the exit code, with
        // 0 for success.
        const auto write = [&](const std::string& value) {
            return testsupport::runAsUser(testsupport::kVictimUser,
                                          [&] { return writeProfileString(path, "S", "k", value).value(); });
        };
        EXPECT_EQ(write(longValue), 0) << row.legend;
        EXPECT_EQ(readBytes(path), "; kept\r\n[S]\r\nk=" + longValue + "\r\n") << row.legend;
        EXPECT_EQ(write("new"), 0) << row.legend;
        EXPECT_EQ(readBytes(path), kNew) << row.legend;
        EXPECT_EQ(inodeOf(path), inode) << row.legend << ": the same file, written in place";
        EXPECT_EQ(modeOf(path), 0666u) << row.legend;
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{"a.ini"}) << row.legend << ": no temporary file left behind";
    }
}

TEST(ProfileWrite, ReplacedFileKeepsItsPermissions)
{
    TempFolder folder;
    const std::string path = folder.file("a.ini");
    writeBytes(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_FALSE(writeProfileString(path, "S", "k", "new"));
    EXPECT_EQ(readBytes(path), kNew);
    EXPECT_EQ(modeOf(path), 0640u);
}

TEST(ProfileWrite, NewFileFollowsTheUmask)
{
    TempFolder folder;
    const mode_t saved = ::umask(027);
    const std::error_code result = writeProfileString(folder.file("a.ini"), "S", "k", "v");
    ::umask(saved);
    ASSERT_FALSE(result);
    EXPECT_EQ(modeOf(folder.file("a.ini")), 0640u);
}

TEST(ProfileWrite, WritesThroughSymbolicLinks)
{
    TempFolder folder;
    const std::string real = folder.file("real");
    ASSERT_EQ(::mkdir(real.c_str(), 0755), 0);
    writeBytes(real + "/target.ini", kOld);
    ASSERT_EQ(::symlink("real/target.ini", folder.file("relative.ini").c_str()), 0);
    ASSERT_EQ(::symlink(folder.file("relative.ini").c_str(), folder.file("chain.ini").c_str()), 0);
    ASSERT_EQ(::symlink("real/later.ini", folder.file("dangling.ini").c_str()), 0);
    ASSERT_EQ(::symlink("loop.ini", folder.file("loop.ini").c_str()), 0);

    EXPECT_FALSE(writeProfileString(folder.file("chain.ini"), "S", "k", "new"));
    EXPECT_EQ(readBytes(real + "/target.ini"), kNew);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("chain.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("relative.ini")));

    EXPECT_FALSE(writeProfileString(folder.file("dangling.ini"), "S", "k", "v"));
    EXPECT_EQ(readBytes(real + "/later.ini"), "[S]\r\nk=v\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("dangling.ini")));

    EXPECT_TRUE(writeProfileString(folder.file("loop.ini"), "S", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("loop.ini")));
}

// Two users share a folder that both may write. A symbolic link in place of a settings file
// is followed only when it is the user's own or root's: another user's link (to a file of the
// user's, where a write would append the other user's text) reads as an unreadable file and
// is never written through, also at the end of a chain of links.
TEST(ProfileFile, AnotherUsersLinkIsNeverFollowed)
{
    if (!testsupport::canActAsOtherUsers())
        GTEST_SKIP() << "needs root, to act as two other users";
    using testsupport::kAttackerUser;
    using testsupport::kVictimUser;
    TempFolder parent;
    ASSERT_EQ(::chmod(parent.path().c_str(), 0755), 0);
    const std::string home = parent.file("home");
    const std::string shared = parent.file("shared");
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, so the folder is made writable by all explicitly.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string bashrc = home + "/.bashrc";
    const std::string script = "echo the user's own\n";
    writeBytes(bashrc, script);
    writeBytes(home + "/own.ini", kOld);
    writeBytes(home + "/roots.ini", kOld);
    for (const std::string& path : {home, bashrc, home + "/own.ini"})
        ASSERT_EQ(::chown(path.c_str(), kVictimUser, kVictimUser), 0) << path;
    // Left owned by root but writable by all, so the user may write it through root's link.
    ASSERT_EQ(::chmod((home + "/roots.ini").c_str(), 0666), 0);

    const auto link = [&](const std::string& target, const std::string& name, uid_t owner) {
        const std::string path = shared + "/" + name;
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
        // lchown sets the owner of the link itself, not of its target, and that owner decides
        // whether the link is followed.
        ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
    };
    // Three links the user must not be led through: the other user's link to the user's .bashrc,
    // the other user's link to a file not yet made, and the user's own link whose chain ends in
    // the other user's link.
    link(bashrc, "GPSclock.ini", kAttackerUser);
    link(home + "/made.ini", "dangling.ini", kAttackerUser);
    link("GPSclock.ini", "chain.ini", kVictimUser);
    link(home + "/own.ini", "own.ini", kVictimUser);
    link(home + "/roots.ini", "roots.ini", 0);

    const auto asVictim = [&](const std::function<int()>& body) { return testsupport::runAsUser(kVictimUser, body); };
    // Each must read as unreadable and refuse both kinds of write with EACCES, while the link
    // stays a link.
    for (const char* name : {"GPSclock.ini", "dangling.ini", "chain.ini"}) {
        const std::string path = shared + "/" + name;
        EXPECT_EQ(asVictim([&] { return static_cast<int>(platform::ProfileSnapshot::read(path).state()); }),
                  static_cast<int>(platform::ProfileState::Unreadable))
            << name;
        EXPECT_EQ(asVictim([&] { return platform::replaceFile(path, "x").value(); }), EACCES) << name;
        EXPECT_EQ(asVictim([&] { return writeProfileString(path, "Port", "Port", "; rm -rf ~").value(); }), EACCES)
            << name;
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << name;
    }
    // The linked file is unchanged and the dangling link's target was never created.
    EXPECT_EQ(readBytes(bashrc), script);
    EXPECT_FALSE(std::filesystem::exists(home + "/made.ini"));

    // The user's own link and root's link are followed both for reading and for writing, and the
    // link itself stays in place.
    for (const char* name : {"own.ini", "roots.ini"}) {
        const std::string path = shared + "/" + name;
        EXPECT_EQ(asVictim([&] { return platform::ProfileSnapshot::read(path).readString("S", "k", "") == "old" ? 0 : 1; }), 0)
            << name;
        EXPECT_EQ(asVictim([&] { return writeProfileString(path, "S", "k", "new").value(); }), 0) << name;
        EXPECT_EQ(readBytes(home + "/" + name), kNew) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << name;
    }
}

TEST(ProfileWrite, FailedRenameLeavesTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.file("a.ini");
    writeBytes(path, kOld);
    std::string seenTarget;
    // The hook sees the path being replaced and fails the rename with ENOSPC.
    ReplaceHookScope hook([&](const std::string& target) {
        seenTarget = target;
        return ENOSPC;
    });
    // The hook's errno comes back as a system-category error_code, and afterwards only the
    // settings file is left in the folder.
    EXPECT_EQ(writeProfileString(path, "S", "k", "new"), std::error_code(ENOSPC, std::system_category()));
    EXPECT_EQ(seenTarget, path);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_EQ(folder.names(), std::set<std::string>{"a.ini"});
}

TEST(ProfileWrite, CrashBeforeRenameLeavesTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.file("a.ini");
    writeBytes(path, kOld);
    const pid_t child = ::fork();
    if (child == 0) {
        // The process dies with the new contents on disk under the temporary name.
        platform::setReplaceFileHookForTesting([](const std::string&) -> int { ::_exit(0); });
        writeProfileString(path, "S", "k", "new");
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit code 0 can only come from the hook, because the child exits with 1 once
    // writeProfileString returns.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the hook was not reached";
    EXPECT_EQ(readBytes(path), kOld);
    // Reading through ProfileSnapshot also finds the old value, not the new bytes left under the
    // temporary name.
    EXPECT_EQ(platform::ProfileSnapshot::read(path).readString("S", "k", ""), "old");

    // The stray temporary file disturbs neither reading nor the next write.
    EXPECT_FALSE(writeProfileString(path, "S", "k", "new"));
    EXPECT_EQ(readBytes(path), kNew);
}

// Makes the calling process root of a user and mount namespace of its own, where it may mount
// a small file system without touching the machine's.
bool enterPrivateMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // Writing deny to setgroups must come before an unprivileged process may write gid_map; the
    // maps make the caller's own user and group root inside the namespace, one id each.
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    // Making every mount private keeps the tmpfs mounted later from spreading to the machine's
    // mount table.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST(ProfileWrite, FullDiskLeavesTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.file("a.ini");
    // Exit codes from the child; 77 means no namespace or tmpfs could be had, and the test is then
    // skipped.
    enum { kOk = 0, kNoNamespace = 77, kWriteSucceeded = 1, kFileChanged = 2 };
    const pid_t child = ::fork();
    if (child == 0) {
        if (!enterPrivateMountNamespace() || ::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(kNoNamespace);
        // The old file is written first, then the filler takes the room that is left, so the
        // 8000-byte value cannot fit.
        writeBytes(path, kOld);
        // Fill the file system up to the last few bytes.
        std::ofstream(folder.file("filler"), std::ios::binary) << std::string(64 * 1024, 'f');
        // A write that reports success here is itself a failure of the test.
        if (!writeProfileString(path, "S", "k", std::string(8000, 'n')))
            ::_exit(kWriteSucceeded);
        ::_exit(readBytes(path) == kOld && folder.names() == std::set<std::string>{"a.ini", "filler"} ? kOk : kFileChanged);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "no user and mount namespace for a small file system here";
    EXPECT_EQ(WEXITSTATUS(status), kOk) << "1: the write succeeded, 2: the old file changed";
}

TEST(ProfileWrite, WriterKilledAtAnyMomentLeavesAWholeFile)
{
    TempFolder folder;
    const std::string path = folder.file("a.ini");
    // Large enough that a write takes a while (tens of milliseconds with its flush to disk), so
    // the kills below land in every phase of one: reading, writing, flushing, renaming.
    const std::string padding = std::string(20000, 'x');
    writeBytes(path, "[S]\r\npad=" + padding + "\r\nk=0\r\n");
    // Round r waits r times 5 ms before the kill, from 0 to 95 ms, so the kills fall at different
    // points; round 0 may kill before any write and leave k=0.
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Writes 1, 0, 1 and so on until killed; the child never returns.
            for (int i = 1;; ++i)
                writeProfileString(path, "S", "k", std::to_string(i % 2));
        }
        ::usleep(static_cast<useconds_t>(round * 5000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string bytes = readBytes(path);
        // The file must always be one of the two whole versions, never a mix or a part.
        EXPECT_TRUE(bytes == "[S]\r\npad=" + padding + "\r\nk=0\r\n" || bytes == "[S]\r\npad=" + padding + "\r\nk=1\r\n")
            << "round " << round << ": " << bytes.size() << " bytes";
    }
}

}  // namespace
