// solvane-start.exe: what the Start-menu entries run. It starts one edition in the user's own
// Solvane folder, %LOCALAPPDATA%\Solvane:
//   solvane-start.exe solvane.exe
//   solvane-start.exe solvane-nl.exe
//
// Each program keeps its settings file in the folder it starts in and the English edition
// opens Solvane.chm from there, while the install folder under Program Files takes no file
// without elevation. A shortcut's own working folder cannot be per user in a way every shell
// honours: filled in at install time it is the installing administrator's, written as
// %LOCALAPPDATA%\Solvane it is left to the starting shell to expand, which not every shell
// does, and either must exist first. So the shortcut runs this launcher, which makes the
// folder, puts the installed help file there, and starts the program with that folder as its
// working folder.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "text/ascii_case.h"

namespace {

constexpr const wchar_t* kCaption = L"Solvane";
constexpr const wchar_t* kFolderName = L"Solvane";
constexpr const wchar_t* kHelpFileName = L"Solvane.chm";
// Only the installed editions are started: the argument comes from a shortcut, which anyone
// who can write the Start menu can change.
constexpr const wchar_t* kPrograms[] = {L"solvane.exe", L"solvane-nl.exe"};

int fail(const std::wstring& what, DWORD error)
{
    std::wstring text = what;
    if (error != 0)
        text += L" (error " + std::to_wstring(error) + L")";
    MessageBoxW(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
    return 1;
}

// The folder that holds this launcher, with a trailing backslash; empty on failure.
std::wstring ownFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768)  // the longest path Windows has
            return {};
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring{} : path.substr(0, slash + 1);
}

std::wstring localAppData()
{
    PWSTR folder = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder)))
        result = folder;
    CoTaskMemFree(folder);
    return result;
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool lastWriteTime(const std::wstring& path, FILETIME& time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    time = data.ftLastWriteTime;
    return true;
}

// Puts the installed help file into the user's folder when the folder has none, or an older
// one (after an update; a copy keeps its source's time). A copy goes in under another name
// first, so the folder never holds a half-copied help file. Without it the program still
// runs: its Help menu then reports the missing file.
void provideHelpFile(const std::wstring& installFolder, const std::wstring& userFolder)
{
    const std::wstring installed = installFolder + kHelpFileName;
    const std::wstring inFolder = userFolder + L"\\" + kHelpFileName;
    FILETIME installedTime, folderTime;
    if (!lastWriteTime(installed, installedTime))
        return;
    if (lastWriteTime(inFolder, folderTime) && CompareFileTime(&folderTime, &installedTime) >= 0)
        return;
    const std::wstring partial = inFolder + L".new";
    if (CopyFileW(installed.c_str(), partial.c_str(), FALSE)
        && !MoveFileExW(partial.c_str(), inFolder.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        DeleteFileW(partial.c_str());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    int argumentCount = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &argumentCount);
    std::wstring program;
    if (arguments && argumentCount == 2) {
        for (const wchar_t* known : kPrograms)
            if (text::equalIgnoringAsciiCase<wchar_t>(arguments[1], known))
                program = known;
    }
    LocalFree(arguments);
    if (program.empty())
        return fail(L"Usage: solvane-start.exe solvane.exe | solvane-nl.exe", 0);

    const std::wstring installFolder = ownFolder();
    if (installFolder.empty())
        return fail(L"The launcher cannot find its own folder.", GetLastError());
    const std::wstring programPath = installFolder + program;

    const std::wstring appData = localAppData();
    if (appData.empty())
        return fail(L"The folder for your application data is unknown.", 0);
    const std::wstring userFolder = appData + L"\\" + kFolderName;
    if (!CreateDirectoryW(userFolder.c_str(), nullptr) && !isFolder(userFolder))
        return fail(L"Cannot make the folder \"" + userFolder + L"\".", GetLastError());

    provideHelpFile(installFolder, userFolder);

    // The program gets the show state the shortcut asked for (normal, minimised, maximised).
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + programPath + L"\"";
    if (!CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        userFolder.c_str(), &startup, &process))
        return fail(L"Cannot start \"" + programPath + L"\".", GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
