/*
 * Connects ProfileDocument to the disk: a snapshot reads the file once through readWholeFile and
 * answers each lookup from its document, while writeProfileString reads, edits and replaces the
 * file in one call. Missing and unreadable files both leave the document empty, so their lookups
 * give fallbacks.
 */
#include "platform/settings/profile_file.h"

#include "platform/os/file_store.h"
#include "timesync/integer_reading.h"

namespace platform {

ProfileSnapshot ProfileSnapshot::read(const std::string& path)
{
    ProfileSnapshot snapshot;
    FileContents contents = readWholeFile(path);
    snapshot.error_ = contents.error;
    switch (contents.status) {
    case FileReadStatus::Read:
        snapshot.state_ = ProfileState::Present;
        snapshot.document_ = ProfileDocument(contents.bytes);
        break;
    case FileReadStatus::Missing:
        snapshot.state_ = ProfileState::Missing;
        break;
    case FileReadStatus::Unreadable:
        snapshot.state_ = ProfileState::Unreadable;
        break;
    }
    return snapshot;
}

std::string ProfileSnapshot::readString(std::string_view section, std::string_view key,
                                        std::string_view fallback) const
{
    return document_.readString(section, key, fallback);
}

std::int32_t ProfileSnapshot::readInteger(std::string_view section, std::string_view key,
                                          std::int32_t fallback) const
{
    // The empty fallback turns a missing key into empty text, which readIntegerOr then reads with
    // the integer fallback.
    return timesync::readIntegerOr(readString(section, key, ""), fallback);
}

std::error_code writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                                   std::string_view value)
{
    if (path.empty())
        return std::make_error_code(std::errc::permission_denied);
    FileContents contents = readWholeFile(path);
    // Only Unreadable stops here: a Missing file gives empty bytes, so the document starts empty
    // and single-byte and the file is created.
    if (contents.status == FileReadStatus::Unreadable)
        return contents.error;
    ProfileDocument document(contents.bytes);
    if (!document.setString(section, key, value))
        return std::make_error_code(std::errc::invalid_argument);
    return replaceFile(path, document.bytes());
}

}  // namespace platform
