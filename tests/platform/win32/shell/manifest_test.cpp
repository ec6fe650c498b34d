// The program's manifest, linked into this test program as into the programs, takes effect.

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include <windows.h>

namespace {

std::string manifestText()
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    if (resource == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    return std::string(bytes, SizeofResource(nullptr, resource));
}

// The themed common controls are the ones the program gets: the system loads them from its
// side-by-side store of version 6, not the plain comctl32 of the system folder.
TEST(Manifest, GivesTheCommonControlsOfVersionSix)
{
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(controls, path, MAX_PATH);
    std::wstring lower(path);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos) << "loaded from " << testing::PrintToString(lower);
    EXPECT_NE(lower.find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos);
}

TEST(Manifest, RunsAsInvokedAndDeclaresPerScreenResolutionWithASystemFallback)
{
    const std::string text = manifestText();
    ASSERT_FALSE(text.empty()) << "no manifest resource";
    EXPECT_NE(text.find(R"(level="asInvoker" uiAccess="false")"), std::string::npos);
    EXPECT_NE(text.find(">PerMonitorV2, System<"), std::string::npos);
    EXPECT_NE(text.find(">true</dpiAware>"), std::string::npos);
    // The system read it: this thread is not left unaware of the resolution, which would have
    // the system stretch the windows.
    using GetContextFunction = HANDLE(WINAPI*)();
    using GetAwarenessFunction = int(WINAPI*)(HANDLE);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    const auto getContext = reinterpret_cast<GetContextFunction>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    const auto getAwareness = reinterpret_cast<GetAwarenessFunction>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    if (getContext == nullptr || getAwareness == nullptr)
        GTEST_SKIP() << "a system before Windows 10 1607";
    EXPECT_EQ(getAwareness(getContext()), 2) << "per-monitor aware";
}

}  // namespace
