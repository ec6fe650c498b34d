// solvane-rights.exe: the installer's and uninstaller's helper for what needs the system's
// security calls, run elevated by them (or by an administrator by hand):
//
//   solvane-rights grant-clock-right
//       Makes the local group "Solvane" when there is none and grants it the user right
//       "Change the system time" (SeSystemtimePrivilege): its members then set the clock
//       from the programs without running them as administrator.
//       Exit status 0: made the group and granted it the right; 10: the group was there and
//       now holds the right; 11: the group was there and held the right already.
//   solvane-rights revoke-clock-right [--delete-group]
//       Takes the right from the group, and deletes the group with --delete-group. A group
//       that is not there has nothing to give back: status 0 too.
//   solvane-rights protect-folder <folder> [--reuse]
//       Makes the install folder, or takes an existing one, with the protection of Program
//       Files: owned by the administrators, its access list not inherited from the parent,
//       administrators and the system full control, users read and run, the creator of a file
//       in it full control of that file; the folder's files inherit it. Refuses (status 4) a
//       link or junction, a folder owned by someone else than the administrators, the system
//       or the caller, and, without --reuse (given when the folder holds the previous install),
//       a folder that is not empty: whoever could write there before could have left a
//       program behind, or an open handle that outlives the new protection.
//
// Status 2: wrong use; 3: a system call failed. Messages go to the standard error, which the
// installer shows in its details.
#include <windows.h>
#include <lmaccess.h>
#include <lmerr.h>
#include <ntsecapi.h>
#include <sddl.h>
#include <shlwapi.h>
#include <aclapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

enum Status : int {
    kDone = 0,
    kUsage = 2,
    kFailed = 3,
    kRefused = 4,
    kGroupWasThere = 10,
    kGroupHadTheRight = 11,
};

constexpr const wchar_t* kGroupName = L"Solvane";
constexpr const wchar_t* kGroupComment = L"Members may set the computer's clock (Solvane)";
constexpr const wchar_t* kClockRight = SE_SYSTEMTIME_NAME;  // L"SeSystemtimePrivilege"

// The protection of the install folder, as Program Files has it: owner the administrators
// (O:BA), the list protected from the parent's (D:P), the system and the administrators full
// control (FA), users read and run (0x1200a9: FILE_GENERIC_READ | FILE_GENERIC_EXECUTE), the
// creator of a file full control of it (CO, inherit only); all inherited by files and folders
// in it (OICI).
constexpr const wchar_t* kFolderSecurity =
    L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;OICIIO;GA;;;CO)";
// TrustedInstaller, which owns the folders that Windows itself installs.
constexpr const wchar_t* kTrustedInstaller = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

std::string utf8(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

std::wstring systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text != nullptr ? text : L"";
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}

int say(int status, const std::wstring& text)
{
    std::fprintf(status == kDone || status >= kGroupWasThere ? stdout : stderr, "%s\n", utf8(text).c_str());
    return status;
}

int failed(const std::wstring& what, DWORD error)
{
    return say(kFailed, what + L": " + systemMessage(error) + L" (error " + std::to_wstring(error) + L")");
}

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalFreeDeleter>;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// --- The group and its right -------------------------------------------------------------

// A function of the system folder's netapi32.dll, which is not among the libraries Windows
// always takes from there (the known DLLs), so it is loaded here from the system folder by
// name rather than imported.
template <typename Function>
Function netApi(const char* name)
{
    static const HMODULE library = LoadLibraryExW(L"netapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return library != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                              : nullptr;
}

NET_API_STATUS addLocalGroup(LOCALGROUP_INFO_1& group)
{
    using Function = NET_API_STATUS(WINAPI*)(LPCWSTR, DWORD, LPBYTE, LPDWORD);
    const auto add = netApi<Function>("NetLocalGroupAdd");
    return add != nullptr ? add(nullptr, 1, reinterpret_cast<BYTE*>(&group), nullptr) : GetLastError();
}

NET_API_STATUS deleteLocalGroup(const wchar_t* name)
{
    using Function = NET_API_STATUS(WINAPI*)(LPCWSTR, LPCWSTR);
    const auto remove = netApi<Function>("NetLocalGroupDel");
    return remove != nullptr ? remove(nullptr, name) : GetLastError();
}

// The group's security identifier; empty when there is no local group of that name. Looked up
// as "<computer>\Solvane", so that a domain's group or account of the same name never counts.
std::vector<BYTE> groupSid(DWORD& error)
{
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD computerLength = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(computer, &computerLength)) {
        error = GetLastError();
        return {};
    }
    const std::wstring name = std::wstring(computer, computerLength) + L"\\" + kGroupName;
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD sidSize = static_cast<DWORD>(sid.size());
    wchar_t domain[256];
    DWORD domainLength = 256;
    SID_NAME_USE use{};
    if (!LookupAccountNameW(nullptr, name.c_str(), sid.data(), &sidSize, domain, &domainLength, &use)) {
        error = GetLastError();
        return {};
    }
    if (use != SidTypeAlias) {
        error = ERROR_NO_SUCH_ALIAS;  // an account of that name that is not a local group
        return {};
    }
    error = ERROR_SUCCESS;
    sid.resize(GetLengthSid(sid.data()));
    return sid;
}

class Policy {
public:
    Policy()
    {
        LSA_OBJECT_ATTRIBUTES attributes{};
        status_ = LsaOpenPolicy(nullptr, &attributes, POLICY_LOOKUP_NAMES | POLICY_CREATE_ACCOUNT, &handle_);
    }
    ~Policy()
    {
        if (handle_ != nullptr)
            LsaClose(handle_);
    }
    Policy(const Policy&) = delete;
    Policy& operator=(const Policy&) = delete;

    DWORD error() const { return LsaNtStatusToWinError(status_); }
    LSA_HANDLE handle() const { return handle_; }

private:
    LSA_HANDLE handle_ = nullptr;
    NTSTATUS status_;
};

LSA_UNICODE_STRING clockRight()
{
    LSA_UNICODE_STRING right;
    right.Buffer = const_cast<wchar_t*>(kClockRight);
    right.Length = static_cast<USHORT>(wcslen(kClockRight) * sizeof(wchar_t));
    right.MaximumLength = right.Length;
    return right;
}

// Whether the account holds the right; an account with no rights at all is not found.
bool holdsClockRight(const Policy& policy, PSID sid, DWORD& error)
{
    LSA_UNICODE_STRING* rights = nullptr;
    ULONG count = 0;
    error = LsaNtStatusToWinError(LsaEnumerateAccountRights(policy.handle(), sid, &rights, &count));
    if (error == ERROR_FILE_NOT_FOUND) {
        error = ERROR_SUCCESS;
        return false;
    }
    bool holds = false;
    for (ULONG i = 0; error == ERROR_SUCCESS && i < count; ++i)
        holds = holds || CompareStringOrdinal(rights[i].Buffer, rights[i].Length / sizeof(wchar_t), kClockRight, -1,
                                              TRUE) == CSTR_EQUAL;
    if (rights != nullptr)
        LsaFreeMemory(rights);
    return holds;
}

int grantClockRight()
{
    LOCALGROUP_INFO_1 group{const_cast<wchar_t*>(kGroupName), const_cast<wchar_t*>(kGroupComment)};
    const NET_API_STATUS made = addLocalGroup(group);
    if (made != NERR_Success && made != NERR_GroupExists && made != ERROR_ALIAS_EXISTS)
        return failed(L"Cannot make the local group \"Solvane\"", made);
    const bool madeNow = made == NERR_Success;

    DWORD error = ERROR_SUCCESS;
    std::vector<BYTE> sid = groupSid(error);
    if (sid.empty())
        return failed(L"Cannot find the local group \"Solvane\"", error);
    const Policy policy;
    if (policy.error() != ERROR_SUCCESS)
        return failed(L"Cannot open the computer's security policy", policy.error());
    if (!madeNow && holdsClockRight(policy, sid.data(), error))
        return say(kGroupHadTheRight, L"The local group \"Solvane\" may already change the system time.");
    if (error != ERROR_SUCCESS)
        return failed(L"Cannot read the rights of the local group \"Solvane\"", error);
    LSA_UNICODE_STRING right = clockRight();
    error = LsaNtStatusToWinError(LsaAddAccountRights(policy.handle(), sid.data(), &right, 1));
    if (error != ERROR_SUCCESS)
        return failed(L"Cannot grant the local group \"Solvane\" the right to change the system time", error);
    return say(madeNow ? kDone : kGroupWasThere,
               std::wstring(madeNow ? L"Made the local group \"Solvane\"; its members" : L"The members of the local group \"Solvane\"")
                   + L" may change the system time from their next sign-in on.");
}

int revokeClockRight(bool deleteGroup)
{
    DWORD error = ERROR_SUCCESS;
    std::vector<BYTE> sid = groupSid(error);
    if (sid.empty()) {
        if (error == ERROR_NONE_MAPPED)
            return say(kDone, L"There is no local group \"Solvane\".");
        return failed(L"Cannot find the local group \"Solvane\"", error);
    }
    {
        const Policy policy;
        if (policy.error() != ERROR_SUCCESS)
            return failed(L"Cannot open the computer's security policy", policy.error());
        LSA_UNICODE_STRING right = clockRight();
        error = LsaNtStatusToWinError(LsaRemoveAccountRights(policy.handle(), sid.data(), FALSE, &right, 1));
        if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND)
            return failed(L"Cannot take the right to change the system time from the local group \"Solvane\"", error);
    }
    if (deleteGroup) {
        const NET_API_STATUS deleted = deleteLocalGroup(kGroupName);
        if (deleted != NERR_Success && deleted != NERR_GroupNotFound && deleted != ERROR_NO_SUCH_ALIAS)
            return failed(L"Cannot delete the local group \"Solvane\"", deleted);
        return say(kDone, L"Deleted the local group \"Solvane\".");
    }
    return say(kDone, L"The local group \"Solvane\" may no longer change the system time.");
}

// --- The install folder ------------------------------------------------------------------

// Makes the missing folders above the install folder, with the protection they inherit.
DWORD makeParents(const std::wstring& folder)
{
    const wchar_t* const rest = PathSkipRootW(folder.c_str());
    if (rest == nullptr)
        return ERROR_BAD_PATHNAME;
    for (std::size_t at = folder.find(L'\\', static_cast<std::size_t>(rest - folder.c_str()));
         at != std::wstring::npos; at = folder.find(L'\\', at + 1)) {
        const std::wstring parent = folder.substr(0, at);
        if (!CreateDirectoryW(parent.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return GetLastError();
    }
    return ERROR_SUCCESS;
}

std::vector<BYTE> wellKnownSid(WELL_KNOWN_SID_TYPE type)
{
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    return sid;
}

// Whether the owner is one of those who could change the folder anyway: the administrators,
// the system, TrustedInstaller, or the account running this (an administrator).
bool trustedOwner(PSID owner)
{
    for (WELL_KNOWN_SID_TYPE type : {WinBuiltinAdministratorsSid, WinLocalSystemSid}) {
        std::vector<BYTE> sid = wellKnownSid(type);
        if (!sid.empty() && EqualSid(owner, sid.data()))
            return true;
    }
    PSID installer = nullptr;
    if (ConvertStringSidToSidW(kTrustedInstaller, &installer)) {
        const bool same = EqualSid(owner, installer);
        LocalFree(installer);
        if (same)
            return true;
    }
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    const Handle tokenHandle(token);
    std::vector<BYTE> user(sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE);
    DWORD size = 0;
    return GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size)
           && EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
}

// Whether the open folder holds anything, from the handle (not the name, which could be made
// to lead elsewhere meanwhile).
bool holdsAnything(HANDLE folder, DWORD& error)
{
    alignas(8) BYTE buffer[16384];
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    error = ERROR_SUCCESS;
    while (GetFileInformationByHandleEx(folder, kind, buffer, sizeof buffer)) {
        kind = FileIdBothDirectoryInfo;
        for (auto* entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(buffer);;
             entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(reinterpret_cast<BYTE*>(entry) + entry->NextEntryOffset)) {
            const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                return true;
            if (entry->NextEntryOffset == 0)
                break;
        }
    }
    if (GetLastError() != ERROR_NO_MORE_FILES)
        error = GetLastError();
    return false;
}

int protectFolder(const std::wstring& given, bool reuse)
{
    std::wstring folder(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(folder.size()), folder.data(), nullptr);
    if (length == 0 || length >= folder.size())
        return say(kUsage, L"The folder name is not a usable path: " + given);
    folder.resize(length);
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    const wchar_t* rest = PathSkipRootW(folder.c_str());
    if (!PathIsUNCW(folder.c_str()) && (folder.size() < 3 || folder[1] != L':'))
        return say(kUsage, L"The folder must be a full path: " + given);
    if (rest == nullptr || *rest == L'\0')
        return say(kRefused, L"A drive's or share's root is no install folder: " + folder);

    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kFolderSecurity, SDDL_REVISION_1, &descriptor, nullptr))
        return failed(L"Cannot build the folder's protection", GetLastError());
    const LocalMemory descriptorMemory(descriptor);

    if (const DWORD error = makeParents(folder); error != ERROR_SUCCESS)
        return failed(L"Cannot make the folders above \"" + folder + L"\"", error);
    // A new folder has the protection from its first moment.
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    if (CreateDirectoryW(folder.c_str(), &security))
        return say(kDone, L"Made the protected folder \"" + folder + L"\".");
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return failed(L"Cannot make the folder \"" + folder + L"\"", GetLastError());

    // An existing one: a link or junction is refused by its name's attributes (Wine shows a
    // Linux symbolic link only there), then the folder is opened itself, not what a link in its
    // place leads to, checked again, and held without sharing deletion, so that nobody can put
    // another in its place until it is protected.
    if (const DWORD attributes = GetFileAttributesW(folder.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return say(kRefused, L"\"" + folder + L"\" is a link or junction to another place; install into a real folder.");
    const HANDLE opened = CreateFileW(folder.c_str(), READ_CONTROL | WRITE_DAC | WRITE_OWNER | FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return failed(L"Cannot open the folder \"" + folder + L"\"", GetLastError());
    const Handle handle(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(opened, &information))
        return failed(L"Cannot read the folder \"" + folder + L"\"", GetLastError());
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return say(kRefused, L"\"" + folder + L"\" is a link or junction to another place; install into a real folder.");
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return say(kRefused, L"\"" + folder + L"\" is a file, not a folder.");

    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR current = nullptr;
    if (const DWORD error = GetSecurityInfo(opened, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                            nullptr, nullptr, &current);
        error != ERROR_SUCCESS)
        return failed(L"Cannot read the owner of \"" + folder + L"\"", error);
    const LocalMemory currentMemory(current);
    if (owner == nullptr || !trustedOwner(owner))
        return say(kRefused, L"\"" + folder
                                 + L"\" belongs to someone other than the administrators; install into a new folder.");
    DWORD error = ERROR_SUCCESS;
    if (!reuse && holdsAnything(opened, error))
        return say(kRefused, L"\"" + folder + L"\" is not empty; install into a new or empty folder.");
    if (error != ERROR_SUCCESS)
        return failed(L"Cannot list the folder \"" + folder + L"\"", error);

    PSID newOwner = nullptr;
    PACL list = nullptr;
    BOOL defaulted = FALSE, present = FALSE;
    GetSecurityDescriptorOwner(descriptor, &newOwner, &defaulted);
    GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
    error = SetSecurityInfo(opened, SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            newOwner, nullptr, list, nullptr);
    if (error != ERROR_SUCCESS)
        return failed(L"Cannot protect the folder \"" + folder + L"\"", error);
    return say(kDone, L"Protected the folder \"" + folder + L"\".");
}

int usage()
{
    return say(kUsage, L"Usage: solvane-rights grant-clock-right\n"
                       L"       solvane-rights revoke-clock-right [--delete-group]\n"
                       L"       solvane-rights protect-folder <folder> [--reuse]");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (arguments == std::vector<std::wstring>{L"grant-clock-right"})
        return grantClockRight();
    if (arguments == std::vector<std::wstring>{L"revoke-clock-right"})
        return revokeClockRight(false);
    if (arguments == std::vector<std::wstring>{L"revoke-clock-right", L"--delete-group"})
        return revokeClockRight(true);
    if (arguments.size() == 2 && arguments[0] == L"protect-folder")
        return protectFolder(arguments[1], false);
    if (arguments.size() == 3 && arguments[0] == L"protect-folder" && arguments[2] == L"--reuse")
        return protectFolder(arguments[1], true);
    return usage();
}
