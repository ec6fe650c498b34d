#include "platform/win32/shell/program_start.h"

#include <windows.h>

#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/serial_line.h"
#include "platform/os/wide_text_windows.h"
#include "platform/win32/window_class.h"

namespace platform::win32 {
namespace {

// One reference to a COM object, released when this goes.
template <class Interface>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Where a call that hands out a reference puts it.
    Interface** put()
    {
        reset();
        return &object_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

private:
    void reset()
    {
        if (object_ != nullptr)
            object_->Release();
        object_ = nullptr;
    }

    Interface* object_ = nullptr;
};

// A VARIANT that holds a copy of the text, or a number, cleared when this goes.
class Variant {
public:
    explicit Variant(const std::wstring& text)
    {
        VariantInit(&value_);
        value_.vt = VT_BSTR;
        value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    explicit Variant(long number)
    {
        VariantInit(&value_);
        value_.vt = VT_I4;
        value_.lVal = number;
    }
    Variant() { VariantInit(&value_); }
    ~Variant() { VariantClear(&value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT& get() { return value_; }

private:
    VARIANT value_;
};

std::string reasonFor(HRESULT result)
{
    return osErrorMessage(static_cast<int>(result));
}

// Asks the desktop's shell (the window that shows the desktop, which runs with the user's
// ordinary rights) to start the program as if the user had started it there. Runs on a
// thread of its own: the calls go to the shell's process and wait for it. The reason when
// it cannot be done.
std::optional<std::string> startThroughDesktopShell(const ProgramStart& start)
{
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (FAILED(apartment))
        return reasonFor(apartment);
    struct Leave {
        ~Leave() { CoUninitialize(); }
    } leave;

    // The shell's windows, the desktop among them, as the shell lists them.
    ComRef<IShellWindows> windows;
    HRESULT result = CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                      windows.putVoid());
    if (FAILED(result))
        return reasonFor(result);
    Variant desktopFolder(static_cast<long>(CSIDL_DESKTOP));
    Variant none;
    long desktopWindow = 0;
    ComRef<IDispatch> desktop;
    result = windows->FindWindowSW(&desktopFolder.get(), &none.get(), SWC_DESKTOP, &desktopWindow,
                                   SWFO_NEEDDISPATCH, desktop.put());
    if (result != S_OK || !desktop)
        return std::string("No desktop shell runs.");

    // The desktop's view, and through it the shell's own object, which starts programs in
    // the shell's process.
    ComRef<IServiceProvider> services;
    ComRef<IShellBrowser> browser;
    ComRef<IShellView> view;
    ComRef<IDispatch> background;
    ComRef<IShellFolderViewDual> folderView;
    ComRef<IDispatch> application;
    ComRef<IShellDispatch2> shell;
    if (FAILED(result = desktop->QueryInterface(IID_IServiceProvider, services.putVoid()))
        || FAILED(result = services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.putVoid()))
        || FAILED(result = browser->QueryActiveShellView(view.put()))
        || FAILED(result = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.putVoid()))
        || FAILED(result = background->QueryInterface(IID_IShellFolderViewDual, folderView.putVoid()))
        || FAILED(result = folderView->get_Application(application.put()))
        || FAILED(result = application->QueryInterface(IID_IShellDispatch2, shell.putVoid())))
        return reasonFor(result);

    BSTR program = SysAllocStringLen(start.program.data(), static_cast<UINT>(start.program.size()));
    Variant parameters(start.parameters);
    Variant directory(start.directory);
    Variant operation(std::wstring(L"open"));
    Variant show(static_cast<long>(SW_SHOWNORMAL));
    result = shell->ShellExecute(program, parameters.get(), directory.get(), operation.get(), show.get());
    SysFreeString(program);
    if (FAILED(result))
        return reasonFor(result);
    if (result != S_OK)
        return std::string("The desktop shell did not start the program.");
    return std::nullopt;
}

// Whether the token of this process has an administrator's full rights.
bool tokenElevated()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return true;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    if (!known)
        return true;
    if (elevation.TokenIsElevated != 0)
        return true;
    // Where tokens are not split (user account control off), an administrator's token holds
    // the Administrators group enabled without counting as elevated.
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &administrators))
        return true;
    BOOL member = FALSE;
    const BOOL checked = CheckTokenMembership(nullptr, administrators, &member);
    FreeSid(administrators);
    return !checked || member != FALSE;
}

constexpr wchar_t kReportClass[] = L"SolvaneProgramStartReports";
constexpr UINT kReportsWaiting = WM_APP + 1;

class SystemProgramStarter : public ProgramStarter {
public:
    explicit SystemProgramStarter(DesktopShellStart askShell) : askShell_(std::move(askShell)) {}

    ~SystemProgramStarter() override
    {
        HWND window = nullptr;
        {
            const std::lock_guard lock(reports_->mutex);
            window = std::exchange(reports_->window, nullptr);
            reports_->waiting.clear();
        }
        if (window != nullptr)
            DestroyWindow(window);
    }

    bool runsElevated() override { return tokenElevated(); }

    std::optional<std::string> startDirectly(const ProgramStart& start) override
    {
        std::wstring commandLine = start.commandLine();  // CreateProcessW may write into it
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process{};
        // The program by its full path (no search), no handle of this program inherited.
        if (!CreateProcessW(start.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                            CREATE_DEFAULT_ERROR_MODE, nullptr, start.directory.c_str(), &startup, &process))
            return osErrorMessage(static_cast<int>(GetLastError()));
        // Nothing waits for it: the handles go at once.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return std::nullopt;
    }

    void startUnelevated(const ProgramStart& start, std::function<void(const std::string&)> failed) override
    {
        HWND window = reportWindow();
        std::thread([reports = reports_, window, askShell = askShell_, start, failed = std::move(failed)]() mutable {
            std::optional<std::string> reason = askShell(start);
            if (!reason)
                return;
            const std::lock_guard lock(reports->mutex);
            if (reports->window != window || window == nullptr)
                return;  // the starter has gone
            reports->waiting.emplace_back(std::move(failed), std::move(*reason));
            PostMessageW(window, kReportsWaiting, 0, 0);
        }).detach();
    }

private:
    // Failures of the shell's way, from its threads to the UI thread: they wait here, and the
    // report window's message takes them over.
    struct Reports {
        std::mutex mutex;
        HWND window = nullptr;  // null once the starter has gone
        std::vector<std::pair<std::function<void(const std::string&)>, std::string>> waiting;
    };

    // A message-only window of the UI thread, made when first needed.
    HWND reportWindow()
    {
        if (reports_->window != nullptr)
            return reports_->window;
        HWND window = createMessageWindow(kReportClass, &SystemProgramStarter::reportProcedure, reports_.get());
        const std::lock_guard lock(reports_->mutex);
        reports_->window = window;
        return window;
    }

    static LRESULT CALLBACK reportProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != kReportsWaiting)
            return DefWindowProcW(window, message, wParam, lParam);
        auto* reports = reinterpret_cast<Reports*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (reports == nullptr)
            return 0;
        std::vector<std::pair<std::function<void(const std::string&)>, std::string>> taken;
        {
            const std::lock_guard lock(reports->mutex);
            taken.swap(reports->waiting);
        }
        for (auto& [failed, reason] : taken)
            if (failed)
                failed(reason);
        return 0;
    }

    DesktopShellStart askShell_;
    std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
};

}  // namespace

std::unique_ptr<ProgramStarter> systemProgramStarter(DesktopShellStart askShell)
{
    return std::make_unique<SystemProgramStarter>(askShell ? std::move(askShell) : startThroughDesktopShell);
}

}  // namespace platform::win32
