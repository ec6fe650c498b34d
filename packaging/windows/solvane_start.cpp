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

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Opens a file itself (not what a link in its place leads to) for reading; null when it is
// not there, cannot be read, or is not a plain file.
Handle openPlainFile(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    Handle handle(file);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)
        || (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return nullptr;
    return handle;
}

// Whether the two files hold the same bytes. Their dates do not count: a copy made by anyone
// who can write the user's folder may carry any date.
bool sameContent(const std::wstring& first, const std::wstring& second)
{
    const Handle a = openPlainFile(first);
    const Handle b = openPlainFile(second);
    LARGE_INTEGER sizeA{}, sizeB{};
    if (!a || !b || !GetFileSizeEx(a.get(), &sizeA) || !GetFileSizeEx(b.get(), &sizeB)
        || sizeA.QuadPart != sizeB.QuadPart)
        return false;
    std::vector<char> bufferA(65536), bufferB(65536);
    for (;;) {
        DWORD readA = 0, readB = 0;
        if (!ReadFile(a.get(), bufferA.data(), static_cast<DWORD>(bufferA.size()), &readA, nullptr)
            || !ReadFile(b.get(), bufferB.data(), static_cast<DWORD>(bufferB.size()), &readB, nullptr)
            || readA != readB)
            return false;
        if (readA == 0)
            return true;
        if (std::memcmp(bufferA.data(), bufferB.data(), readA) != 0)
            return false;
    }
}

// Puts the installed help file into the user's folder whenever the folder's copy differs from
// it (missing, from an earlier version, or changed by anyone). The copy goes in under a name
// of its own first, unique each time, so that the folder never holds a half-copied help file
// and nothing left at any fixed name can stop the update. Without it the program still runs:
// its Help menu then reports the missing file.
//
// A folder standing at the help file's name is removed when it is empty; otherwise the user
// is told why help cannot be brought up to date, and the program starts all the same.
void provideHelpFile(const std::wstring& installFolder, const std::wstring& userFolder)
{
    const std::wstring installed = installFolder + kHelpFileName;
    const std::wstring inFolder = userFolder + L"\\" + kHelpFileName;
    if (!openPlainFile(installed) || sameContent(installed, inFolder))
        return;
    if (isFolder(inFolder) && !RemoveDirectoryW(inFolder.c_str())) {
        MessageBoxW(nullptr,
                    (L"The help file cannot be put into your folder: a folder of that name stands in its way.\n\n"
                     L"Remove the folder \"" + inFolder + L"\" to get the help back.").c_str(),
                    kCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    wchar_t partial[MAX_PATH];
    if (GetTempFileNameW(userFolder.c_str(), L"chm", 0, partial) == 0)
        return;
    if (!CopyFileW(installed.c_str(), partial, FALSE)
        || !MoveFileExW(partial, inFolder.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        DeleteFileW(partial);
}

// Opens the user's folder itself and holds it until the program has started: a link or
// junction there (a folder that leads elsewhere, perhaps into a folder the launcher, run as
// administrator, could write but its user should not) is refused, and while the handle is held
// without shared deletion nobody can put one in the folder's place. Null on failure, with the
// error set (ERROR_REPARSE_TAG_INVALID for a link).
Handle holdFolder(const std::wstring& folder, DWORD& error)
{
    // The name's attributes first: Wine shows a Linux symbolic link as a link only there.
    if (const DWORD attributes = GetFileAttributesW(folder.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = ERROR_REPARSE_TAG_INVALID;
        return nullptr;
    }
    const HANDLE opened = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return nullptr;
    }
    Handle handle(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(opened, &information)) {
        error = GetLastError();
        return nullptr;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        || !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = ERROR_REPARSE_TAG_INVALID;
        return nullptr;
    }
    return handle;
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
    if (!CreateDirectoryW(userFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return fail(L"Cannot make the folder \"" + userFolder + L"\".", GetLastError());
    DWORD error = ERROR_SUCCESS;
    const Handle heldFolder = holdFolder(userFolder, error);
    if (!heldFolder && error == ERROR_REPARSE_TAG_INVALID)
        return fail(L"\"" + userFolder + L"\" is a link to another place, or not a folder. Solvane keeps your "
                    L"settings only in a folder of that name itself.\n\nRemove the link; Solvane then makes the folder anew.",
                    0);
    if (!heldFolder)
        return fail(L"Cannot open the folder \"" + userFolder + L"\".", error);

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
