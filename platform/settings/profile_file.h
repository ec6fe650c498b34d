#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/settings/profile_document.h"

namespace platform {

// The programs' settings files, profile (INI) files on disk: read whole into a snapshot, or
// written one value at a time, one file operation per call. Names and values are UTF-8; the
// files themselves are Windows-1252, or UTF-16LE when they begin with its byte-order mark (see
// ProfileDocument for the reading and editing rules). Calls block on disk I/O and are made on
// one thread.

enum class ProfileState {
    Present,     // the file was read
    Missing,     // there is no such file (or no such folder)
    Unreadable,  // something is there but could not be read (permission, a directory, an
                 // I/O error, a file too large to be a settings file, another user's link)
};

// One reading of a profile file: the file is opened, read whole and released when the snapshot
// is taken, and the lookups read that copy, each in one pass over it without any copy of its
// lines. A missing or unreadable file reads as an empty one, so every lookup gives its
// fallback; state() tells which it was.
class ProfileSnapshot {
public:
    static ProfileSnapshot read(const std::string& path);

    ProfileState state() const { return state_; }
    std::error_code error() const { return error_; }

    // The value of key in section, or the fallback less its trailing spaces when either is
    // missing. A key present with an empty value gives the empty text.
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;

    // The value read as an integer by the program's integer reading (decimal, or hexadecimal
    // after "$", "x", "0x" in either case); a missing key, an empty value or a rejected text
    // gives the fallback.
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;

private:
    ProfileDocument document_;
    ProfileState state_ = ProfileState::Missing;
    std::error_code error_;
};

// Writes one value, leaving every other byte of the file as it was: the file is read, the key
// set (see ProfileDocument::setString), and the file replaced as a whole, crash-safely, or
// written in place in a folder that refuses a new file (see replaceFile). Creates the file, as
// single-byte text, when it does not exist, but never its folder. Returns an empty error_code
// on success. On failure nothing on disk changed: the path is empty, the folder is missing,
// the file is there but unreadable (another user's link in its place included), the file may
// not be written, or it does not exist and its folder may not be written, or the text cannot
// be one key line (std::errc::invalid_argument).
std::error_code writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                                   std::string_view value);

}  // namespace platform
