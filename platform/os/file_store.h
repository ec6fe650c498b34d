#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Whole-file reading and crash-safe replacement of small files (the settings files). Calls
// block on disk I/O; each opens the file for itself and closes it before returning, also on
// failure.

// The largest file readWholeFile takes. Settings files hold a few hundred bytes; a file past
// this size is no settings file, and reading it would only tie up memory.
inline constexpr std::size_t kWholeFileLimit = std::size_t(64) << 20;

enum class FileReadStatus {
    Read,        // bytes holds the whole file
    Missing,     // no file of that name: the name or a folder on its way does not exist
    Unreadable,  // something is there but cannot be read as a regular file of at most
                 // kWholeFileLimit bytes: no permission, a directory, a pipe or device,
                 // an I/O error, too large
};

struct FileContents {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    std::error_code error;  // why it is Missing or Unreadable
};

// On Linux, a symbolic link in place of the file, or anywhere in a chain of links to it, is
// followed only when it belongs to the user or to root: another user's link (in a folder that others
// may write) could lead to any file of the user's. Reading through such a link is Unreadable
// (EACCES); a write through it fails with EACCES and changes nothing.

// Reads the regular file at path whole. An empty path is Missing. Never blocks on a pipe.
FileContents readWholeFile(const std::string& path);

// Replaces the file at path with bytes so that at every moment, also across a crash, a full
// disk or a lost power, the path holds either the old or the new contents in full: the bytes
// go to a temporary file in the same folder, are flushed to disk and renamed over the old
// file. The old file's permission bits (and owner and group, where the process may set them)
// carry over; a new file gets 0666 less the umask.
// On Linux, where the folder refuses that (the user may write the file but not create files
// in its folder, or a sticky folder keeps another user's file from being replaced), the
// existing file is written in place instead, so that a user who may change the file can
// still store it: the same file then holds the new bytes, but a crash or lost power midway
// can leave it part old, part new. A symbolic link at path is followed, through up to 40
// links (on Linux only links that the user or root owns, see above), and its final target is
// replaced (created when the link dangles); the link itself stays a link.
// Fails, leaving the disk as it was, when the path is empty, its folder does not exist or is
// no folder, the file may not be written, a new file may not be created in its folder, the
// path names something other than a regular file, or it leads through another user's link.
// Returns the OS error; an empty error_code on success.
std::error_code replaceFile(const std::string& path, std::string_view bytes);

// Test seam: when set, replaceFile calls hook(target) after the new contents are on disk under
// the temporary name and before the rename. A non-zero return is taken as the errno of a
// failed rename; the temporary file is removed and the target stays as it was (unless the
// errno is one that makes the write go in place: EACCES, EPERM, EROFS). Tests only; one
// process-wide hook, set and cleared on the thread that writes. Pass nullptr to clear it.
using ReplaceFileHook = std::function<int(const std::string& target)>;
void setReplaceFileHookForTesting(ReplaceFileHook hook);

}  // namespace platform
