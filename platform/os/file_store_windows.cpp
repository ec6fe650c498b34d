#include "platform/os/file_store.h"

#include <windows.h>

#include <atomic>

#include "platform/os/wide_text_windows.h"

namespace platform {

namespace {

ReplaceFileHook& replaceHook()
{
    static ReplaceFileHook hook;
    return hook;
}

// Windows error codes (GetLastError) in the system category, as the C++ library of Windows
// has them.
std::error_code windowsError(DWORD code) { return {static_cast<int>(code), std::system_category()}; }
std::error_code lastError() { return windowsError(::GetLastError()); }

// Closes a handle when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { reset(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool close()
    {
        const bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    void reset()
    {
        if (valid())
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    HANDLE handle_;
};

std::size_t lastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

std::wstring folderOf(const std::wstring& path)
{
    const std::size_t separator = lastSeparator(path);
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator + 1);
}

std::wstring nameOf(const std::wstring& path)
{
    const std::size_t separator = lastSeparator(path);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::error_code writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return lastError();
        bytes.remove_prefix(written);
    }
    return {};
}

// A fresh file beside the target, created exclusively (CREATE_NEW) and written through to the
// disk.
HANDLE createTemporaryFile(const std::wstring& target, std::wstring& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring prefix = folderOf(target);
    const std::wstring separator = prefix.ends_with(L'\\') || prefix.ends_with(L'/') ? L"" : L"\\";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = prefix + separator + L"." + nameOf(target).substr(0, 200) + L"."
                   + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(counter++) + L"."
                   + std::to_wstring(::GetTickCount() % 1000000) + L".tmp";
        const HANDLE file = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Writes the file itself, from its start, when its folder takes no new file: not safe across a
// crash, but the only write left. Fails without a change when the file cannot be opened.
std::error_code writeInPlace(const std::wstring& target, std::string_view bytes)
{
    FileHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!file.valid())
        return lastError();
    if (std::error_code error = writeAll(file.get(), bytes))
        return error;
    if (!::SetEndOfFile(file.get()) || !::FlushFileBuffers(file.get()))
        return lastError();
    if (!file.close())
        return lastError();
    return {};
}

}  // namespace

FileContents readWholeFile(const std::string& path)
{
    FileContents contents;
    if (path.empty()) {
        contents.error = windowsError(ERROR_FILE_NOT_FOUND);
        return contents;
    }
    // A directory is refused here (ERROR_ACCESS_DENIED): opening one needs a flag not given.
    FileHandle file(::CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD code = ::GetLastError();
        contents.status = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? FileReadStatus::Missing
                                                                                        : FileReadStatus::Unreadable;
        contents.error = windowsError(code);
        return contents;
    }
    contents.status = FileReadStatus::Unreadable;
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {  // a pipe, a console, a device
        contents.error = windowsError(ERROR_INVALID_FUNCTION);
        return contents;
    }
    // The size is only a hint: the file may grow or shrink while it is read.
    LARGE_INTEGER size{};
    std::string bytes;
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0
        && static_cast<unsigned long long>(size.QuadPart) <= kWholeFileLimit)
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) {
            contents.error = lastError();
            return contents;
        }
        if (got == 0)
            break;
        if (bytes.size() + got > kWholeFileLimit) {
            contents.error = windowsError(ERROR_FILE_TOO_LARGE);
            return contents;
        }
        bytes.append(chunk, got);
    }
    contents.status = FileReadStatus::Read;
    contents.bytes = std::move(bytes);
    return contents;
}

std::error_code replaceFile(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return windowsError(ERROR_FILE_NOT_FOUND);
    const std::wstring target = wideFromUtf8(path);

    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return lastError();  // the folder is missing (ERROR_PATH_NOT_FOUND), or no access
    // A directory, a device, or a file its owner made read-only is not written; replacing it
    // would need no right on the file itself, only on its folder.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)))
        return windowsError(ERROR_ACCESS_DENIED);

    std::wstring tempPath;
    FileHandle temp(createTemporaryFile(target, tempPath));
    if (!temp.valid()) {
        const DWORD code = ::GetLastError();
        // The folder takes no new file (its rights, a write-protected folder) but the file may
        // still be writable.
        if (exists && (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT)) {
            const std::error_code inPlace = writeInPlace(target, bytes);
            if (!inPlace)
                return {};
        }
        return windowsError(code);
    }

    std::error_code error = writeAll(temp.get(), bytes);
    if (!error && !::FlushFileBuffers(temp.get()))
        error = lastError();
    if (!temp.close() && !error)
        error = lastError();
    if (!error && replaceHook()) {
        if (const int code = replaceHook()(path))
            error = windowsError(static_cast<DWORD>(code));
    }
    if (!error) {
        // ReplaceFileW keeps the old file's attributes and security; where it cannot (some
        // network and foreign file systems), an ordinary rename over it, written through.
        bool replaced = exists
            && ::ReplaceFileW(target.c_str(), tempPath.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                              nullptr);
        if (!replaced) {
            const DWORD replaceError = exists ? ::GetLastError() : ERROR_SUCCESS;
            replaced = ::MoveFileExW(tempPath.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            if (!replaced)
                error = windowsError(replaceError != ERROR_SUCCESS ? replaceError : ::GetLastError());
        }
    }
    if (error) {
        ::DeleteFileW(tempPath.c_str());
        return error;
    }
    return {};
}

void setReplaceFileHookForTesting(ReplaceFileHook hook) { replaceHook() = std::move(hook); }

}  // namespace platform
