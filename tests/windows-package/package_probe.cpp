// package-probe: what the installer test asks of Windows from inside the Wine prefix.
//   package-probe security <path>            prints the owner and access list of a file or
//                                            folder as a security descriptor string (SDDL)
//   package-probe hold-mark <ready> <stop>   holds the running programs' mark (the same code as
//                                            the programs), makes the file <ready>, and lets go
//                                            when the file <stop> exists (at most 300 s)
//   package-probe message <program> <id>     prints the program's message <id> (decimal) from
//                                            its message table, with "line" for %1
// Exit status 1 when the call fails, with the system's error on the standard error.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <string>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/shell/running_mark.h"

namespace {

int failed(const char* what, DWORD error)
{
    std::fprintf(stderr, "package-probe: %s failed (error %lu)\n", what, error);
    return 1;
}

void print(const std::wstring& text)
{
    std::printf("%s\n", platform::utf8FromWide(text).c_str());
}

int security(const wchar_t* path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (const DWORD error = GetNamedSecurityInfoW(path, SE_FILE_OBJECT, parts, nullptr, nullptr, nullptr, nullptr,
                                                  &descriptor);
        error != ERROR_SUCCESS)
        return failed("GetNamedSecurityInfoW", error);
    wchar_t* text = nullptr;
    const BOOL converted =
        ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, parts, &text, nullptr);
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    if (!converted)
        return failed("ConvertSecurityDescriptorToStringSecurityDescriptorW", error);
    print(text);
    LocalFree(text);
    return 0;
}

bool exists(const wchar_t* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

int holdMark(const wchar_t* ready, const wchar_t* stop)
{
    const platform::win32::RunningMark mark;
    const HANDLE file = CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed("CreateFileW", GetLastError());
    CloseHandle(file);
    for (int i = 0; i < 3000 && !exists(stop); ++i)
        Sleep(100);
    return 0;
}

int message(const wchar_t* program, const wchar_t* id)
{
    const HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr)
        return failed("LoadLibraryExW", GetLastError());
    DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(L"line")};
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY, module,
        static_cast<DWORD>(std::wcstoul(id, nullptr, 10)), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<wchar_t*>(&text), 0, reinterpret_cast<va_list*>(arguments));
    const DWORD error = GetLastError();
    FreeLibrary(module);
    if (length == 0)
        return failed("FormatMessageW", error);
    print(std::wstring(text, length));
    LocalFree(text);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"security" && argc == 3)
        return security(argv[2]);
    if (command == L"hold-mark" && argc == 4)
        return holdMark(argv[2], argv[3]);
    if (command == L"message" && argc == 4)
        return message(argv[2], argv[3]);
    std::fprintf(stderr, "usage: package-probe security <path> | hold-mark <ready> <stop> | message <program> <id>\n");
    return 2;
}
