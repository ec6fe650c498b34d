#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct chmFile;

namespace platform {

// A help file that cannot be opened. what() is a sentence for the user that names the file
// (UTF-8).
class ChmFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A compiled HTML help file (.chm), opened for reading. Object paths are the file's internal
// paths, absolute and compared without regard to case: "/index.html", "/img/logo.png".
// Owns the open file; not copyable; UI thread only.
//
// The file is read by chmlib, which trusts what it reads. Its structure is checked before the
// library sees it (chm_structure.h), and every call into the library runs under a budget of
// kLibraryCpuSeconds of CPU time: a call that spends more (an endless walk through a damaged
// file) ends the process with SIGPROF. So a ChmFile belongs only in the help viewer's own
// process, never in a program that must keep running.
class ChmFile {
public:
    // The largest object read: no page, picture or style sheet of a help file comes near it,
    // and it keeps a damaged size field from asking for an unbounded buffer.
    static constexpr std::size_t kMaxObjectSize = 16u << 20;

    // CPU time that one call into the library may take: reading the largest object takes a
    // small part of it.
    static constexpr int kLibraryCpuSeconds = 10;

    // Opens the file. Throws ChmFileError when it is missing, cannot be read, or is no help
    // file or a damaged one. The path is resolved once: the file is opened by descriptor,
    // checked to be a regular file there (a fifo or a device is never opened for reading, so
    // it never blocks), and read only through that descriptor from then on, so a file put in
    // its place later is never read.
    explicit ChmFile(const std::string& path);
    ~ChmFile();

    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    const std::string& path() const { return path_; }

    bool contains(std::string_view objectPath) const;

    // The object's bytes; nothing when the file holds no such object, or it is larger than
    // kMaxObjectSize, or it cannot be read whole.
    std::optional<std::string> read(std::string_view objectPath) const;

    // The page the file opens at, as an object path, possibly with a "#fragment": the default
    // topic of the file's system data, else the home page of its first window type, else
    // "/index.html" or "/index.htm", else its first .htm or .html page; the first of these
    // that can be read. Empty when it holds no readable page.
    std::string defaultTopic() const;

    // The title of the file's system data; empty when it has none.
    std::string title() const;

private:
    // The text of the first record with `code` in the file's system data.
    std::optional<std::string> systemRecord(unsigned code) const;
    std::string windowHomePage() const;
    std::string firstPage() const;

    std::string path_;
    int descriptor_ = -1;
    chmFile* handle_ = nullptr;
};

}  // namespace platform
