// Linked into every Windows program we ship (both editions, the launcher, the rights helper):
// the program loads the system's libraries from the system folder only, never from its own
// folder or the working folder. Those folders are where anyone may plant a library named like
// a system one (a Downloads folder, a USB stick, a portable folder shared with others), and
// the programs run elevated when a user sets the clock that way.
//
// Two guards, for the two times a library is loaded:
// - At start, before any code of ours runs, the loader resolves the static imports and, on
//   Windows 10 1607 and later, follows the dependent-load flags of the image's load
//   configuration: LOAD_LIBRARY_SEARCH_SYSTEM32 makes it look in the system folder only.
//   GNU ld fills the image's load configuration entry from the symbol _load_config_used.
// - Later, when a system library loads another one by name (the common controls load the
//   theme library when the first window shows, for instance), the process's default search
//   path applies: a TLS callback sets it to the system folder before the C runtime starts,
//   so before any window, COM or shell call.
#include <windows.h>

// The loader reads only the fields up to the one it needs; the rest stay zero. The field
// that MinGW's header still calls Reserved1 holds the dependent-load flags.
extern "C" __attribute__((used)) const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64),
    .TimeDateStamp = 0,
    .MajorVersion = 0,
    .MinorVersion = 0,
    .GlobalFlagsClear = 0,
    .GlobalFlagsSet = 0,
    .CriticalSectionDefaultTimeout = 0,
    .DeCommitFreeBlockThreshold = 0,
    .DeCommitTotalFreeThreshold = 0,
    .LockPrefixTable = 0,
    .MaximumAllocationSize = 0,
    .VirtualMemoryThreshold = 0,
    .ProcessAffinityMask = 0,
    .ProcessHeapFlags = 0,
    .CSDVersion = 0,
    .Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32,
    .EditList = 0,
    .SecurityCookie = 0,
    .SEHandlerTable = 0,
    .SEHandlerCount = 0,
};

namespace {

// SetDefaultDllDirectories exists from Windows 8 on, and on Windows 7 with update KB2533623:
// looked up, so that a Windows 7 without it still starts, unguarded (it ignores the
// dependent-load flags too).
void NTAPI systemDllsOnly(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return;
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories != nullptr)
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

// The TLS callbacks lie between the C runtime's markers .CRT$XLA and .CRT$XLZ; .CRT$XLB runs
// before the runtime's own (.CRT$XLC).
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK solvaneSystemDllsOnly =
    systemDllsOnly;
