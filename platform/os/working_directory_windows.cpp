#include "platform/os/working_directory.h"

#include <windows.h>

#include "platform/os/wide_text_windows.h"

namespace platform {

std::string currentWorkingDirectory()
{
    // The size asked for includes the terminating NUL; the folder may change between the two
    // calls, so ask again while it grows.
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            // "C:\" keeps its separator; "C:\Users\ann\" would not come back with one.
            if (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/'))
                buffer.pop_back();
            return utf8FromWide(buffer);
        }
        if (length > 32768)  // beyond the longest path Windows has
            return {};
        buffer.assign(length, L'\0');
    }
    return {};
}

std::string fileInDirectory(std::string_view directory, std::string_view fileName)
{
    if (directory.empty())  // the working folder is unknown: stay relative to it
        return std::string(fileName);
    std::string path(directory);
    if (path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += fileName;
    return path;
}

}  // namespace platform
