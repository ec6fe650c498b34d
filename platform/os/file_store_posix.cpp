#include "platform/os/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>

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
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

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

// The path that a chain of symbolic links at path ends in; path itself when it is no link or
// does not exist.
std::error_code followLinks(std::string& path)
{
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? std::error_code() : osError(errno);
        if (!S_ISLNK(info.st_mode))
            return {};
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return osError(errno);
        if (static_cast<std::size_t>(length) >= target.size())
            return osError(ENAMETOOLONG);
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : folderOf(path) + "/" + target;
    }
    return osError(ELOOP);
}

// A fresh file in folder, created exclusively so that nothing else can be opened by its name.
int createTemporaryFile(const std::string& folder, const std::string& name, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        tempPath = folder + "/." + name.substr(0, 200) + "." + std::to_string(::getpid()) + "."
                   + std::to_string(counter++) + "." + std::to_string(ticks % 1000000) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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

}  // namespace

FileContents readWholeFile(const std::string& path)
{
    FileContents contents;
    if (path.empty()) {
        contents.error = osError(ENOENT);
        return contents;
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid()) {
        const int code = errno;
        contents.status = code == ENOENT || code == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Unreadable;
        contents.error = osError(code);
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
    std::string target = path;
    if (std::error_code error = followLinks(target))
        return error;

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return osError(errno);
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return osError(EISDIR);
        if (!S_ISREG(old.st_mode))
            return osError(EINVAL);
        // Replacing needs no right on the file itself, only on its folder; a file its owner
        // made read-only stays unwritten all the same.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return osError(errno);
    }

    const std::string folder = folderOf(target);
    std::string tempPath;
    FileDescriptor temp(createTemporaryFile(folder, nameOf(target), tempPath));
    if (!temp.valid())
        return osError(errno);

    std::error_code error = fillTemporaryFile(temp, exists ? &old : nullptr, bytes);
    if (!error && replaceHook()) {
        if (const int code = replaceHook()(target))
            error = osError(code);
    }
    if (!error && ::rename(tempPath.c_str(), target.c_str()) != 0)
        error = osError(errno);
    if (error) {
        ::unlink(tempPath.c_str());
        return error;
    }

    // Make the rename itself last: flush the folder's entry list. A failure here leaves the
    // new file in place and readable, so it is not reported.
    FileDescriptor folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.valid())
        ::fsync(folderHandle.get());
    return {};
}

void setReplaceFileHookForTesting(ReplaceFileHook hook) { replaceHook() = std::move(hook); }

}  // namespace platform
