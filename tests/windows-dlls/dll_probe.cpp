// dll-probe: loads each library named on the command line by its name alone, as a system
// library loads another, and prints "<name> <the file loaded>" ("<name> -" when none). Built
// twice: with the programs' guard (platform/win32/shell/system_dlls_only.cpp) and without.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/os/wide_text_windows.h"

int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i < argc; ++i) {
        const HMODULE module = LoadLibraryW(argv[i]);
        std::wstring path = L"-";
        if (module != nullptr) {
            wchar_t file[MAX_PATH];
            const DWORD length = GetModuleFileNameW(module, file, MAX_PATH);
            path.assign(file, length);
        }
        std::printf("%s %s\n", platform::utf8FromWide(argv[i]).c_str(), platform::utf8FromWide(path).c_str());
    }
    return 0;
}
