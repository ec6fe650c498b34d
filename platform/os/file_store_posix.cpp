#include "platform/os/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <utility>

namespace platform {

namespace {

ReplaceFileHook& replaceHook()
{
    static ReplaceFileHook hook;
    return hook;
}

std::error_code osError(int code) { return {code, std::system_category()}; }

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the result: a failing close can be the first sign of a failed
    // write on some file systems.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a symbolic link in place of a file may be followed: only one that the user or root
// made. Anyone else's link (another user's, in a folder that others may write) could send a
// read or a write to any file of the user's; the kernel applies the same rule in sticky
// folders.
bool trustedLinkOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// Where a file's name leads: the folder that holds the entry the name ends in, and that
// entry's name. The entry is no symbolic link, or there is none of that name.
struct ResolvedName {
    FileDescriptor folder;  // opened O_PATH
    std::string name;
    std::string path;  // the path it was reached by, for the test seam
};

// Follows a chain of symbolic links at path, through up to 40 links, each only when its owner
// may be trusted (EACCES otherwise). Each link is opened, checked and read through one handle,
// and its text taken from the folder that handle was found in, so a link swapped in meanwhile
// is never followed unchecked.
std::error_code resolveName(const std::string& path, ResolvedName& resolved)
{
    FileDescriptor base(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!base.valid())
        return osError(errno);
    std::string current = path;  // taken from base when relative
    std::string shown = path;
    for (int hops = 0; hops <= 40; ++hops) {
        FileDescriptor folder(::openat(base.get(), folderOf(current).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid())
            return osError(errno);
        const std::string name = nameOf(current);
        FileDescriptor entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid() && errno != ENOENT)
            return osError(errno);
        struct stat info {};
        if (entry.valid() && ::fstat(entry.get(), &info) != 0)
            return osError(errno);
        if (!entry.valid() || !S_ISLNK(info.st_mode)) {
            resolved.folder = std::move(folder);
            resolved.name = name;
            resolved.path = shown;
            return {};
        }
        if (!trustedLinkOwner(info.st_uid))
            return osError(EACCES);
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(entry.get(), "", target.data(), target.size());
        if (length < 0)
            return osError(errno);
        if (static_cast<std::size_t>(length) >= target.size())
            return osError(ENAMETOOLONG);
        target.resize(static_cast<std::size_t>(length));
        if (target.empty())
            return osError(ENOENT);
        shown = target.starts_with('/') ? target : folderOf(shown) + "/" + target;
        current = target;
        base = std::move(folder);
    }
    return osError(ELOOP);
}

// Opens the file a name leads to, following only trusted links (see resolveName). flags must
// not ask to create the file.
FileDescriptor openResolved(const ResolvedName& resolved, int flags)
{
    return FileDescriptor(::openat(resolved.folder.get(), resolved.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
}

// A fresh file in folder, created exclusively so that nothing else can be opened by its name.
int createTemporaryFile(int folder, const std::string& name, std::string& tempName)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        tempName.assign(1, '.');
        tempName.append(name, 0, 200);
        for (const auto number : {static_cast<long long>(::getpid()), static_cast<long long>(counter++),
                                  static_cast<long long>(ticks % 1000000)})
            tempName.append(".").append(std::to_string(number));
        tempName.append(".tmp");
        const int fd = ::openat(folder, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

std::error_code writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return osError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Fills the temporary file and flushes it to disk; on failure the caller removes it.
std::error_code fillTemporaryFile(FileDescriptor& file, const struct stat* old, std::string_view bytes)
{
    if (old) {
        if (::fchmod(file.get(), old->st_mode & 07777) != 0)
            return osError(errno);
        // Keeping the owner needs privileges the process may lack; the mode is what matters.
        [[maybe_unused]] const int ignored = ::fchown(file.get(), old->st_uid, old->st_gid);
    }
    if (std::error_code error = writeAll(file.get(), bytes))
        return error;
    if (::fsync(file.get()) != 0)
        return osError(errno);
    if (file.close() != 0)
        return osError(errno);
    return {};
}

// Whether a failed step of the replacement means only that the folder refuses the user a new
// entry in it (no right to create files there, or a sticky folder's rule for another user's
// file), which writing the file in place does not need.
bool folderRefusesReplacement(int code) { return code == EACCES || code == EPERM || code == EROFS; }

// Writes bytes over the existing file itself, for a folder that refuses the temporary file:
// a user who may change the file can still store it. Not crash-safe: a crash or lost power
// midway may leave the file part old, part new. Room for a file that grows is taken first, so
// that a full disk fails before the first byte changes.
std::error_code writeInPlace(const ResolvedName& resolved, std::string_view bytes)
{
    FileDescriptor file = openResolved(resolved, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (!file.valid())
        return osError(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return osError(errno);
    if (!S_ISREG(info.st_mode))
        return osError(EINVAL);
    const auto size = static_cast<off_t>(bytes.size());
    if (size > info.st_size && ::fallocate(file.get(), 0, 0, size) != 0 && errno != EOPNOTSUPP)
        return osError(errno);
    if (std::error_code error = writeAll(file.get(), bytes))
        return error;
    if (::ftruncate(file.get(), size) != 0)
        return osError(errno);
    if (::fsync(file.get()) != 0)
        return osError(errno);
    if (file.close() != 0)
        return osError(errno);
    return {};
}

}  // namespace

FileContents readWholeFile(const std::string& path)
{
    FileContents contents;
    if (path.empty()) {
        contents.error = osError(ENOENT);
        return contents;
    }
    ResolvedName resolved;
    std::error_code error = resolveName(path, resolved);
    FileDescriptor file;
    if (!error) {
        file = openResolved(resolved, O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (!file.valid())
            error = osError(errno);
    }
    if (error) {
        const bool missing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
        contents.status = missing ? FileReadStatus::Missing : FileReadStatus::Unreadable;
        contents.error = error;
        return contents;
    }
    contents.status = FileReadStatus::Unreadable;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        contents.error = osError(errno);
        return contents;
    }
    if (!S_ISREG(info.st_mode)) {
        contents.error = osError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        return contents;
    }
    // The size is only a hint: the file may grow or shrink while it is read.
    std::string bytes;
    if (info.st_size > 0 && static_cast<std::size_t>(info.st_size) <= kWholeFileLimit)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            contents.error = osError(errno);
            return contents;
        }
        if (got == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(got) > kWholeFileLimit) {
            contents.error = osError(EFBIG);
            return contents;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    contents.status = FileReadStatus::Read;
    contents.bytes = std::move(bytes);
    return contents;
}

std::error_code replaceFile(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return osError(ENOENT);
    ResolvedName target;
    if (std::error_code error = resolveName(path, target))
        return error;
    const int folder = target.folder.get();

    struct stat old {};
    const bool exists = ::fstatat(folder, target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return osError(errno);
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return osError(EISDIR);
        if (!S_ISREG(old.st_mode))
            return osError(S_ISLNK(old.st_mode) ? ELOOP : EINVAL);  // a link put there just now
        // Replacing needs no right on the file itself, only on its folder; a file its owner
        // made read-only stays unwritten all the same.
        if (::faccessat(folder, target.name.c_str(), W_OK, AT_EACCESS) != 0)
            return osError(errno);
    }

    std::string tempName;
    FileDescriptor temp(createTemporaryFile(folder, target.name, tempName));
    if (!temp.valid()) {
        const int code = errno;
        return exists && folderRefusesReplacement(code) ? writeInPlace(target, bytes) : osError(code);
    }

    std::error_code error = fillTemporaryFile(temp, exists ? &old : nullptr, bytes);
    int renameError = 0;
    if (!error && replaceHook())
        renameError = replaceHook()(target.path);
    if (!error && renameError == 0 && ::renameat(folder, tempName.c_str(), folder, target.name.c_str()) != 0)
        renameError = errno;
    if (renameError != 0)
        error = osError(renameError);
    if (error) {
        ::unlinkat(folder, tempName.c_str(), 0);
        // A sticky folder lets only a file's owner replace it; writing it needs no more than
        // the right to write the file.
        if (exists && folderRefusesReplacement(renameError))
            return writeInPlace(target, bytes);
        return error;
    }

    // Make the rename itself last: flush the folder's entry list. A failure here leaves the
    // new file in place and readable, so it is not reported.
    FileDescriptor folderHandle(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.valid())
        ::fsync(folderHandle.get());
    return {};
}

void setReplaceFileHookForTesting(ReplaceFileHook hook) { replaceHook() = std::move(hook); }

}  // namespace platform
