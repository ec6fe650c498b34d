/*
 * TempFolder makes a fresh, uniquely named folder when constructed and deletes it with all its
 * contents when destroyed, so each test gets its own files. writeBytes and readBytes move whole
 * files as raw bytes. WorkingDirectoryScope switches the process's working directory and switches
 * back when it goes. Neither class can be copied.
 */
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder()
    {
#ifdef _WIN32
        // The system's folder for temporary files, and a fresh name in it.
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        // Up to 100 random names are tried. create_directory returns false for a name that already
        // exists, so a taken name costs one attempt instead of leading to a shared folder.
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = base / ("solvane-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                path_ = candidate.string();
        }
        if (path_.empty())
            throw std::runtime_error("cannot make a temporary folder");
#else
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's in place in
        // pattern's own buffer, so afterwards pattern holds the path it made.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/solvane-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
#endif
    }
    ~TempFolder()
    {
        // Errors land here instead of throwing, as a destructor that throws while the stack
        // unwinds ends the program.
        std::error_code ignored;
        // Make everything removable again, whatever a test did to the permissions.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        // This runs after the permissions pass because remove_all cannot delete entries of a
        // directory that lacks owner write and search rights. Symlinked directories were skipped
        // there so that nothing outside the folder is changed.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would hold the same path, and both destructors would remove the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

    // The names in the folder, hidden ones included.
    std::set<std::string> names() const
    {
        std::set<std::string> result;
        // Only direct entries are listed, not the contents of subfolders. The iterator throws if
        // the folder cannot be read.
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            result.insert(entry.path().filename().string());
        return result;
    }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, std::string_view bytes)
{
    // Truncating replaces any earlier content. Binary mode keeps the bytes unchanged, without
    // newline translation on Windows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write also reports a file that could not be opened.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes a folder the process's working directory for the scope.
class WorkingDirectoryScope {
public:
    // saved_ is set before the body changes directory, so the destructor can return there. If the
    // change throws, no object exists and nothing is restored.
    explicit WorkingDirectoryScope(const std::string& folder) : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectoryScope()
    {
        std::error_code ignored;
        // The error is ignored so that a vanished folder cannot make the destructor throw.
        std::filesystem::current_path(saved_, ignored);
    }
    WorkingDirectoryScope(const WorkingDirectoryScope&) = delete;
    WorkingDirectoryScope& operator=(const WorkingDirectoryScope&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace testsupport
