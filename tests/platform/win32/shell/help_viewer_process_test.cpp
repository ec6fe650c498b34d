// The help viewer as a process of its own: how it is started on the help file, which way
// (directly, or through the desktop shell when the program is elevated), and what the user is
// told when it cannot be. The direct way starts the system's hh.exe under Wine, found by its
// process id and ended here; the way through Wine's desktop process is tried end to end, with
// the real program (tests/e2e/windows/solvane_help_e2e.sh).

#include "platform/win32/shell/help_viewer_process.h"

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/shell/application.h"
#include "tests/support/legend_name.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::win32::Application;
using platform::win32::HelpViewerProcess;
using platform::win32::MessageBoxRequest;
using platform::win32::ProgramStart;
using platform::win32::ProgramStarter;

void dispatchWaiting()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Dispatches this thread's messages until done() holds or the time is up; returns done().
bool dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        dispatchWaiting();
    }
    return done();
}

// ---- How the viewer is started on a help file ----

struct StartCase {
    const char* legend;
    std::wstring helpFile;
    std::optional<std::wstring> parameters;  // nothing: refused
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class HelpViewerStart : public testing::TestWithParam<StartCase> {};

TEST_P(HelpViewerStart, PassesAPlainFullPathQuotedAndRefusesAnythingTheViewerWouldReadOtherwise)
{
    const auto made = platform::win32::helpViewerStart(L"C:\\windows", GetParam().helpFile);
    if (!GetParam().parameters) {
        ASSERT_TRUE(std::holds_alternative<std::string>(made));
        EXPECT_EQ(std::get<std::string>(made), "The help file \"" + platform::utf8FromWide(GetParam().helpFile)
                                                   + "\" cannot be handed to the help viewer, which would not "
                                                     "read its name as it is written.");
        return;
    }
    ASSERT_TRUE(std::holds_alternative<ProgramStart>(made)) << std::get<std::string>(made);
    EXPECT_EQ(std::get<ProgramStart>(made), (ProgramStart{L"C:\\windows\\hh.exe", *GetParam().parameters, L"C:\\windows"}));
}

// The names the viewer cannot take exist nowhere here, so none has a short name to fall back on.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpViewerStart,
    testing::Values(
        StartCase{"working folder on a drive", L"C:\\users\\ann\\Solvane.chm", L"\"C:\\users\\ann\\Solvane.chm\""},
        StartCase{"spaces and characters of the code page", L"D:\\My Docs\\Caf\u00e9 & co (1)\\Solvane.chm",
                  L"\"D:\\My Docs\\Caf\u00e9 & co (1)\\Solvane.chm\""},
        StartCase{"network share", L"\\\\server\\share\\gps\\Solvane.chm", L"\"\\\\server\\share\\gps\\Solvane.chm\""},
        StartCase{"relative name", L"Solvane.chm", std::nullopt},
        StartCase{"relative to a drive's folder", L"C:Solvane.chm", std::nullopt},
        StartCase{"leading dash, as an option", L"-decompile C:\\out C:\\in\\Solvane.chm", std::nullopt},
        StartCase{"device path", L"\\\\.\\pipe\\Solvane.chm", std::nullopt},
        StartCase{"long-path prefix", L"\\\\?\\C:\\work\\Solvane.chm", std::nullopt},
        StartCase{"quotation mark", L"C:\\a\" -mapid 1 \"b\\Solvane.chm", std::nullopt},
        StartCase{"line break", L"C:\\a\nb\\Solvane.chm", std::nullopt},
        StartCase{"topic inside the file", L"C:\\work\\Solvane.chm::/x.htm", std::nullopt},
        StartCase{"place of another scheme", L"C:\\work\\mk:@MSITStore:x\\Solvane.chm", std::nullopt},
        StartCase{"full-width quotation mark, a quotation mark in the code page",
                  L"C:\\a\uff02 -mapid 1 \uff02b\\Solvane.chm", std::nullopt},
        StartCase{"letter outside the code page", L"C:\\\u03a9mega\\Solvane.chm", std::nullopt}),
    testsupport::LegendName{});

// Characters that the viewer's code page lacks or would change: the folder, which exists, is
// named by its short form instead, which names the same file.
TEST(HelpViewerStartByShortName, FolderNamedOutsideTheCodePageIsPassedByItsShortName)
{
    if (GetACP() == CP_UTF8)
        GTEST_SKIP() << "every name passes through a UTF-8 code page unchanged";
    testsupport::TempFolder folder;
    const std::filesystem::path odd = std::filesystem::path(folder.path()) / L"\u03a9mega \uff02quoted\uff02";
    std::filesystem::create_directory(odd);
    const std::filesystem::path helpFile = odd / L"Solvane.chm";
    std::ofstream(helpFile) << "help";

    const auto made = platform::win32::helpViewerStart(L"C:\\windows", helpFile.wstring());

    ASSERT_TRUE(std::holds_alternative<ProgramStart>(made)) << std::get<std::string>(made);
    const std::wstring parameters = std::get<ProgramStart>(made).parameters;
    ASSERT_GE(parameters.size(), 2u);
    ASSERT_EQ(parameters.front(), L'"');
    ASSERT_EQ(parameters.back(), L'"');
    const std::wstring passed = parameters.substr(1, parameters.size() - 2);
    for (const wchar_t c : passed)
        EXPECT_LT(c, 0x80) << "not ASCII: " << platform::utf8FromWide(passed);
    EXPECT_TRUE(std::filesystem::equivalent(passed, helpFile));
}

TEST(HelpViewerStartFolder, IsTheSystemsWindowsFolder)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(platform::win32::systemWindowsFolder(), std::wstring(folder, length));
    EXPECT_NE(GetFileAttributesW((platform::win32::systemWindowsFolder() + L"\\hh.exe").c_str()),
              INVALID_FILE_ATTRIBUTES)
        << "the system has its viewer";
}

// ---- Which way it is started ----

// Records what it is asked, and fails as told.
class RecordingStarter : public ProgramStarter {
public:
    struct Script {
        bool elevated = false;
        std::optional<std::string> directFailure;
        std::optional<std::string> shellFailure;
    };
    struct Record {
        std::vector<ProgramStart> direct;
        std::vector<ProgramStart> throughShell;
    };

    RecordingStarter(Script script, Record& record) : script_(std::move(script)), record_(record) {}

    bool runsElevated() override { return script_.elevated; }
    std::optional<std::string> startDirectly(const ProgramStart& start) override
    {
        record_.direct.push_back(start);
        return script_.directFailure;
    }
    void startUnelevated(const ProgramStart& start, std::function<void(const std::string&)> failed) override
    {
        record_.throughShell.push_back(start);
        if (script_.shellFailure)
            failed(*script_.shellFailure);
    }

private:
    Script script_;
    Record& record_;
};

struct WayCase {
    const char* legend;
    RecordingStarter::Script script;
    bool direct;                          // else through the shell
    std::optional<std::string> now;       // the text helpCommand shows at once ({windows}: the folder)
    std::optional<std::string> later;     // the text shown once the shell has failed
};

void PrintTo(const WayCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

std::string withWindowsFolder(std::string text)
{
    if (const std::size_t at = text.find("{windows}"); at != std::string::npos)
        text.replace(at, 9, platform::utf8FromWide(platform::win32::systemWindowsFolder()));
    return text;
}

class HelpViewerWay : public testing::TestWithParam<WayCase> {};

TEST_P(HelpViewerWay, ElevatedProgramStartsTheViewerOnlyThroughTheShellAndSaysWhenItCannot)
{
    const WayCase& c = GetParam();
    RecordingStarter::Record record;
    Application application;
    std::vector<MessageBoxRequest> boxes;
    application.setMessageBoxSink([&](const MessageBoxRequest& request) { boxes.push_back(request); });
    application.helpViewer().setStarter(std::make_unique<RecordingStarter>(c.script, record));
    application.setHelpFile("C:\\users\\ann\\Solvane.chm");

    application.helpCommand(platform::HelpCommand::Contents, 0);

    const std::wstring windows = platform::win32::systemWindowsFolder();
    const ProgramStart viewer{windows + L"\\hh.exe", L"\"C:\\users\\ann\\Solvane.chm\"", windows};
    EXPECT_EQ(record.direct, c.direct ? std::vector{viewer} : std::vector<ProgramStart>{});
    EXPECT_EQ(record.throughShell, c.direct ? std::vector<ProgramStart>{} : std::vector{viewer});
    std::vector<MessageBoxRequest> expected;
    for (const auto& text : {c.now, c.later})
        if (text)
            expected.push_back({MessageBoxRequest::Icon::Warning, application.title(), withWindowsFolder(*text)});
    EXPECT_EQ(boxes, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpViewerWay,
    testing::Values(
        WayCase{"ordinary rights: started directly", {}, true, std::nullopt, std::nullopt},
        WayCase{"ordinary rights, start refused", {false, "Access is denied.", std::nullopt}, true,
                "The help viewer \"{windows}\\hh.exe\" cannot be started: Access is denied.", std::nullopt},
        WayCase{"elevated: started through the shell", {true, std::nullopt, std::nullopt}, false, std::nullopt,
                std::nullopt},
        WayCase{"elevated, no desktop shell: not started at all",
                {true, std::nullopt, "No desktop shell runs."},
                false,
                std::nullopt,
                "Help cannot be shown while the program runs as administrator without a desktop shell. The help "
                "viewer is only ever started with the user's ordinary rights, through the desktop shell, and that "
                "failed: No desktop shell runs."}),
    testsupport::LegendName{});

// ---- The real ways, with the system's viewer ----

// The processes of the system's viewer that this program started and that run now.
std::vector<DWORD> childViewers()
{
    std::vector<DWORD> viewers;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return viewers;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, L"hh.exe") == 0 && entry.th32ParentProcessID == GetCurrentProcessId())
            viewers.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return viewers;
}

// Ends the viewers this program started.
void endChildViewers()
{
    for (const DWORD id : childViewers())
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
}

TEST(RealViewerStart, DirectStartRunsTheSystemsViewerAsAProcessOfItsOwn)
{
    ASSERT_TRUE(childViewers().empty());
    // The product's help file, which the viewer keeps showing until it is ended.
    const auto made = platform::win32::helpViewerStart(platform::win32::systemWindowsFolder(),
                                                       std::filesystem::absolute(SOLVANE_HELP_FILE).wstring());
    ASSERT_TRUE(std::holds_alternative<ProgramStart>(made)) << std::get<std::string>(made);

    EXPECT_EQ(platform::win32::systemProgramStarter()->startDirectly(std::get<ProgramStart>(made)), std::nullopt);

    EXPECT_TRUE(dispatchUntil([] { return childViewers().size() == 1; })) << "no hh.exe appeared";
    endChildViewers();
}

// ---- The shell's way: asked from a thread of its own, its failure told on the UI thread ----

// A stand-in for the desktop's shell that answers once it is let go.
class HeldShell {
public:
    HeldShell() : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~HeldShell()
    {
        letGo();
        CloseHandle(release_);
    }

    platform::win32::DesktopShellStart way(std::optional<std::string> answer)
    {
        return [this, answer](const ProgramStart&) {
            askedOn_ = GetCurrentThreadId();
            WaitForSingleObject(release_, 30000);
            return answer;
        };
    }
    void letGo() { SetEvent(release_); }
    DWORD askedOn() const { return askedOn_; }

private:
    HANDLE release_;
    std::atomic<DWORD> askedOn_{0};
};

TEST(ShellWay, AskedOnAThreadOfItsOwnAndItsFailureToldOnThisThread)
{
    HeldShell shell;
    auto starter = platform::win32::systemProgramStarter(shell.way("No desktop shell runs."));
    std::vector<std::string> failures;
    DWORD toldOn = 0;

    // Returns while the shell has not answered yet.
    starter->startUnelevated({L"C:\\windows\\hh.exe", L"\"C:\\a\\Solvane.chm\"", L"C:\\windows"},
                             [&](const std::string& reason) {
                                 failures.push_back(reason);
                                 toldOn = GetCurrentThreadId();
                             });
    EXPECT_TRUE(failures.empty());
    shell.letGo();

    ASSERT_TRUE(dispatchUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<std::string>{"No desktop shell runs."});
    EXPECT_EQ(toldOn, GetCurrentThreadId());
    EXPECT_NE(shell.askedOn(), GetCurrentThreadId());
}

TEST(ShellWay, FailureAfterTheStarterHasGoneIsNotTold)
{
    HeldShell shell;
    auto starter = platform::win32::systemProgramStarter(shell.way("No desktop shell runs."));
    bool told = false;
    starter->startUnelevated({L"C:\\windows\\hh.exe", L"\"C:\\a\\Solvane.chm\"", L"C:\\windows"},
                             [&](const std::string&) { told = true; });
    starter.reset();
    shell.letGo();

    dispatchUntil([&] { return told; }, std::chrono::seconds(2));
    EXPECT_FALSE(told);
}

}  // namespace
