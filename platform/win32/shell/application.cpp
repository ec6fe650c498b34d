#include "platform/win32/shell/application.h"

#include <cassert>

#include <commctrl.h>

#include "platform/os/wide_text_windows.h"
#include "platform/ui/error_box.h"

namespace platform::win32 {

namespace {

Application* current = nullptr;

constexpr wchar_t kOwnerClass[] = L"SolvaneApplication";
constexpr wchar_t kPostClass[] = L"SolvanePostedWork";
constexpr UINT kRunPosted = WM_APP + 1;

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);  // a second Application in a test process finds it there
}

}  // namespace

Application::Application(HINSTANCE instance) : instance_(instance)
{
    assert(current == nullptr && "one application object per process");
    // The common controls of version 6 (the manifest asks for them), tooltips among them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    registerClass(instance_, kOwnerClass, &Application::ownerProcedure);
    registerClass(instance_, kPostClass, &Application::postProcedure);
    // The owner holds the task bar button: a visible window of no size in the middle of the
    // screen, so it never shows, captioned with the title, which the button shows.
    owner_ = CreateWindowExW(0, kOwnerClass, wideFromUtf8(applicationTitle).c_str(),
                             WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                             GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                             nullptr, instance_, nullptr);
    SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    postWindow_ = CreateWindowExW(0, kPostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, nullptr);
    SetWindowLongPtrW(postWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    helpViewer_.setLaterFailureHandler([this](const std::string& text) {
        guard([&] { showMessageBox({MessageBoxRequest::Icon::Warning, title(), text}); });
    });
    current = this;
}

Application::~Application()
{
    DestroyWindow(postWindow_);
    DestroyWindow(owner_);
    current = nullptr;
}

Application& Application::instance()
{
    assert(current != nullptr && "no application object");
    return *current;
}

bool Application::guard(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        showError(std::current_exception());
        return false;
    }
}

void Application::showError(const std::exception_ptr& error)
{
    showMessageBox({MessageBoxRequest::Icon::Error, title(), errorBoxText(error)});
}

void Application::showErrorLater(const std::exception_ptr& error, HWND window)
{
    post([this, error, window] {
        if (IsWindow(window))
            showError(error);
    });
}

void Application::post(std::function<void()> work)
{
    posted_.push_back(std::move(work));
    PostMessageW(postWindow_, kRunPosted, 0, 0);
}

void Application::runPosted()
{
    // One piece per message: a modal box that the piece shows runs its own loop, which may
    // meet the messages of the pieces posted after it.
    if (posted_.empty())
        return;
    std::function<void()> work = std::move(posted_.front());
    posted_.pop_front();
    guard(work);
}

void Application::setMessageBoxSink(MessageBoxSink sink)
{
    messageBoxSink_ = std::move(sink);
}

void Application::showMessageBox(const MessageBoxRequest& request)
{
    if (messageBoxSink_)
        messageBoxSink_(request);
    else
        showModalMessageBox(request);
}

void Application::showMainWindow(HWND window, int showCommand)
{
    setMainWindow(window);
    ShowWindow(owner_, SW_SHOWNOACTIVATE);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

void Application::helpCommand(HelpCommand command, int data)
{
    const HelpRequest request{helpFile_, command, data};
    if (helpHandler_) {
        helpHandler_(request);
        return;
    }
    switch (request.command) {
    case HelpCommand::Contents:
        if (const auto error = helpViewer_.showContents(request.helpFile))
            showMessageBox({MessageBoxRequest::Icon::Warning, title(), *error});
        break;
    }
}

LRESULT CALLBACK Application::ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ACTIVATE:
        // Activated through its task bar button: the window the user last used takes over.
        if (LOWORD(wParam) != WA_INACTIVE && self != nullptr) {
            HWND last = GetLastActivePopup(window);
            if (last != window && IsWindowEnabled(last) && IsWindowVisible(last))
                SetActiveWindow(last);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE && self != nullptr && self->mainWindow_ != nullptr) {
            // Closing the task bar button closes the main window, which may refuse.
            PostMessageW(self->mainWindow_, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        return 0;  // ends only with the Application
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Application::postProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunPosted) {
        if (auto* self = reinterpret_cast<Application*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            self->runPosted();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::win32
