// A stand-in for one edition in the installer test: it shows no window, appends
// "<its file name>|<its working folder>" to the file that SOLVANE_STAND_IN_LOG names, and
// writes a settings file into its working folder, as the editions do.
#include <windows.h>

#include <string>

namespace {

void append(const std::wstring& path, const std::wstring& line)
{
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // UTF-8, as the test reads it.
    const std::string utf8 = [&] {
        const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0,
                                             nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size, nullptr,
                            nullptr);
        return bytes;
    }();
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t folder[MAX_PATH];
    wchar_t self[MAX_PATH];
    const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH, folder);
    const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (folderLength == 0 || folderLength >= MAX_PATH || selfLength == 0 || selfLength >= MAX_PATH)
        return 1;
    std::wstring name(self, selfLength);
    name = name.substr(name.find_last_of(L'\\') + 1);

    wchar_t log[MAX_PATH];
    const DWORD logLength = GetEnvironmentVariableW(L"SOLVANE_STAND_IN_LOG", log, MAX_PATH);
    if (logLength == 0 || logLength >= MAX_PATH)
        return 1;
    append(log, name + L"|" + std::wstring(folder, folderLength) + L"\n");
    append(L"stand-in.ini", L"[" + name + L"]\n");
    return 0;
}
