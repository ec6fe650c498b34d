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
class ChmFile {
public:
    // The largest object read: no page, picture or style sheet of a help file comes near it,
    // and it keeps a damaged size field from asking for an unbounded buffer.
    static constexpr std::size_t kMaxObjectSize = 32u << 20;

    // Opens the file. Throws ChmFileError when it is missing, cannot be read, or is no help
    // file. Only a regular file is opened: a fifo or a device never blocks the caller.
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
    chmFile* handle_ = nullptr;
};

}  // namespace platform
