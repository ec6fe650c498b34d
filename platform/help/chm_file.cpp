#include "platform/help/chm_file.h"

#include "platform/help/chm_structure.h"

#include <chm_lib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "text/ascii_case.h"

namespace platform {
namespace {

// System data record that holds the default topic, and the one that holds the title.
constexpr unsigned kSystemDefaultTopic = 2;
constexpr unsigned kSystemTitle = 3;

// In the window-type data: the table starts with its entry count and entry size, and each
// entry holds, at this offset, the place of its home page in the string table.
constexpr std::size_t kWindowsTableStart = 8;
constexpr std::size_t kWindowHomeOffset = 0x68;

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The text up to the first NUL, within `bytes`.
std::string cString(std::string_view bytes)
{
    return std::string(bytes.substr(0, bytes.find('\0')));
}

// "index.html", "\html\a.htm" -> "/index.html", "/html/a.htm".
std::string objectPathOf(std::string topic)
{
    std::replace(topic.begin(), topic.end(), '\\', '/');
    if (topic.empty() || topic.front() != '/')
        topic.insert(topic.begin(), '/');
    return topic;
}

std::string withoutFragment(const std::string& topic)
{
    return topic.substr(0, topic.find('#'));
}

bool isPage(std::string_view path)
{
    const std::string lower = text::toLowerAscii(path);
    return lower.ends_with(".htm") || lower.ends_with(".html");
}

[[noreturn]] void fail(const std::string& message)
{
    throw ChmFileError(message);
}

// The name under which the library opens the file of an open descriptor.
std::string descriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Opens `path` for reading as a regular file, and says why not in words for the user. The
// path is resolved once, to a descriptor that does not open the file itself (O_PATH: a fifo
// or a device is not opened, so nothing blocks and no driver acts). Only a regular file is
// then opened for reading, through that descriptor's entry in /proc: the same file, whatever
// the path names by then.
int openRegularFile(const std::string& path)
{
    const std::string quoted = "\"" + path + "\"";
    const int found = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (found < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            fail("The help file " + quoted + " was not found.");
        fail("The help file " + quoted + " cannot be read: " + std::strerror(error) + ".");
    }
    struct stat info {};
    if (::fstat(found, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(found);
        fail("The file " + quoted + " is not a help file.");
    }
    const int fd = ::open(descriptorPath(found).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    const int error = errno;
    ::close(found);
    if (fd < 0)
        fail("The help file " + quoted + " cannot be read: " + std::strerror(error) + ".");
    return fd;
}

// Every call into the library runs under this: the outermost one arms a profiling timer of
// the process's CPU time, whose signal ends the process when the call spends the budget.
class LibraryCall {
public:
    LibraryCall()
    {
        if (depth_++ == 0)
            arm(ChmFile::kLibraryCpuSeconds);
    }
    ~LibraryCall()
    {
        if (--depth_ == 0)
            arm(0);
    }
    LibraryCall(const LibraryCall&) = delete;
    LibraryCall& operator=(const LibraryCall&) = delete;

private:
    static void arm(int seconds)
    {
        itimerval timer{};
        timer.it_value.tv_sec = seconds;
        ::setitimer(ITIMER_PROF, &timer, nullptr);
    }

    static inline int depth_ = 0;
};

struct FirstPageSearch {
    std::string found;
};

int takeFirstPage(chmFile*, chmUnitInfo* unit, void* context)
{
    auto* search = static_cast<FirstPageSearch*>(context);
    if (!isPage(unit->path))
        return CHM_ENUMERATOR_CONTINUE;
    search->found = unit->path;
    return CHM_ENUMERATOR_SUCCESS;
}

}  // namespace

ChmFile::ChmFile(const std::string& path) : path_(path), descriptor_(openRegularFile(path))
{
    const std::string damaged = "The file \"" + path + "\" is not a help file, or it is damaged.";
    if (chmStructureFault(descriptor_)) {
        ::close(descriptor_);
        fail(damaged);
    }
    {
        LibraryCall call;
        handle_ = ::chm_open(descriptorPath(descriptor_).c_str());
    }
    if (handle_ == nullptr) {
        ::close(descriptor_);
        fail(damaged);
    }
}

ChmFile::~ChmFile()
{
    ::chm_close(handle_);
    ::close(descriptor_);
}

bool ChmFile::contains(std::string_view objectPath) const
{
    const std::string path = objectPathOf(std::string(objectPath));
    if (path.size() > CHM_MAX_PATHLEN || path.find('\0') != std::string::npos)
        return false;
    chmUnitInfo unit{};
    LibraryCall call;
    return ::chm_resolve_object(handle_, path.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

std::optional<std::string> ChmFile::read(std::string_view objectPath) const
{
    const std::string path = objectPathOf(std::string(objectPath));
    if (path.back() == '/' || path.size() > CHM_MAX_PATHLEN || path.find('\0') != std::string::npos)
        return std::nullopt;
    chmUnitInfo unit{};
    LibraryCall call;
    if (::chm_resolve_object(handle_, path.c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (unit.length > kMaxObjectSize)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(unit.length), '\0');
    if (bytes.empty())
        return bytes;
    const LONGINT64 got = ::chm_retrieve_object(handle_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                                static_cast<LONGINT64>(bytes.size()));
    if (got != static_cast<LONGINT64>(bytes.size()))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ChmFile::systemRecord(unsigned code) const
{
    // A version number, then records of a 16-bit code, a 16-bit length and that many bytes.
    const std::optional<std::string> system = read("/#SYSTEM");
    if (!system)
        return std::nullopt;
    const std::string_view data = *system;
    std::size_t at = 4;
    while (at + 4 <= data.size()) {
        const unsigned recordCode = littleEndian(data, at, 2);
        const std::size_t length = littleEndian(data, at + 2, 2);
        if (at + 4 + length > data.size())
            break;
        if (recordCode == code)
            return cString(data.substr(at + 4, length));
        at += 4 + length;
    }
    return std::nullopt;
}

std::string ChmFile::windowHomePage() const
{
    const std::optional<std::string> windows = read("/#WINDOWS");
    const std::optional<std::string> strings = read("/#STRINGS");
    if (!windows || !strings)
        return {};
    const std::string_view table = *windows;
    if (table.size() < kWindowsTableStart + kWindowHomeOffset + 4 || littleEndian(table, 0, 4) == 0
        || littleEndian(table, 4, 4) < kWindowHomeOffset + 4)
        return {};
    const std::size_t at = littleEndian(table, kWindowsTableStart + kWindowHomeOffset, 4);
    if (at == 0 || at >= strings->size())
        return {};
    return cString(std::string_view(*strings).substr(at));
}

std::string ChmFile::firstPage() const
{
    FirstPageSearch search;
    LibraryCall call;
    ::chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, takeFirstPage, &search);
    return search.found;
}

std::string ChmFile::defaultTopic() const
{
    const std::string candidates[] = {
        systemRecord(kSystemDefaultTopic).value_or(""),
        windowHomePage(),
        "/index.html",
        "/index.htm",
        firstPage(),
    };
    for (const std::string& topic : candidates) {
        if (topic.empty())
            continue;
        const std::string path = objectPathOf(topic);
        // A page counts only when it can be read: a damaged file may still list it.
        if (read(withoutFragment(path)))
            return path;
    }
    return {};
}

std::string ChmFile::title() const
{
    return systemRecord(kSystemTitle).value_or("");
}

}  // namespace platform
