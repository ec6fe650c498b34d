#include "platform/win32/shell/application.h"

#include <commctrl.h>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/window_class.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kOwnerClass[] = L"SolvaneApplication";
constexpr wchar_t kPostClass[] = L"SolvanePostedWork";
constexpr UINT kRunPosted = WM_APP + 1;

}  // namespace

Application::Application(HINSTANCE instance) : instance_(instance)
{
    // The common controls of version 6 (the manifest asks for them), tooltips among them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // The owner holds the task bar button: a visible window of no size in the middle of the
    // screen, so it never shows, captioned with the title, which the button shows.
    owner_ = CreateWindowExW(0, windowClass(kOwnerClass, &Application::ownerProcedure, WindowClassKind::TopLevel),
                             wideFromUtf8(applicationTitle).c_str(),
                             WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                             GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                             nullptr, instance_, nullptr);
    SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    postWindow_ = createMessageWindow(kPostClass, &Application::postProcedure, this);
    helpViewer_.setLaterFailureHandler([this](const std::string& text) {
        guard([&] { showMessageBox({MessageBoxRequest::Icon::Warning, title(), text}); });
    });
}

Application::~Application()
{
    DestroyWindow(postWindow_);
    DestroyWindow(owner_);
}

void Application::showErrorLater(const std::exception_ptr& error, HWND window)
{
    showErrorLater(error, [window] { return IsWindow(window) != FALSE; });
}

void Application::showModalBox(const MessageBoxRequest& request)
{
    showModalMessageBox(request);
}

void Application::postToEventLoop()
{
    PostMessageW(postWindow_, kRunPosted, 0, 0);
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

void Application::showHelp(const HelpRequest& request)
{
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
