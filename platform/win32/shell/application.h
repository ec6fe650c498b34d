#pragma once

#include <exception>
#include <string>

#include <windows.h>

#include "platform/ui/application_core.h"
#include "platform/win32/shell/help_viewer_process.h"
#include "platform/win32/shell/message_box.h"

namespace platform::win32 {

// The shared application parts (platform/ui), by their names in this front-end too.
using platform::applicationTitle;
using platform::HelpHandler;
using platform::HelpRequest;

// The application object of the Win32 front-end: the program instance, the main window and
// the task bar button, over the core that both front-ends share (title, error guard and box,
// message boxes, help requests, posted work). Its toolkit parts: MessageBoxW, a message-only
// window that receives the posted work, and the system's help viewer started as a process of
// its own (HelpViewerProcess).
//
// The task bar button is that of a window of its own, captioned with the title and never
// seen: main windows are created owned by it (ownerWindow()), so that they have no button of
// their own, and minimising or restoring through either window does both.
//
// One object per process, created first and living until exit; UI thread only.
class Application : public ApplicationCore {
public:
    explicit Application(HINSTANCE instance = GetModuleHandleW(nullptr));
    ~Application() override;

    // The one that exists. Precondition: one does.
    static Application& instance() { return static_cast<Application&>(current()); }

    HINSTANCE programInstance() const { return instance_; }

    // The owner of main windows, which holds the task bar button.
    HWND ownerWindow() const { return owner_; }

    // showErrorLater() for `window`: nothing is shown when the window is gone by then.
    using ApplicationCore::showErrorLater;
    void showErrorLater(const std::exception_ptr& error, HWND window);

    // The main window: closing it ends the program (its WM_DESTROY posts the quit).
    void setMainWindow(HWND window) { mainWindow_ = window; }
    HWND mainWindow() const { return mainWindow_; }

    // Minimises the program: the task bar button's window, and with it the windows it owns.
    // Main windows do this for their own minimise command.
    void minimise() { ShowWindow(owner_, SW_MINIMIZE); }

    // Sets the main window, shows and activates it. The event loop runs afterwards.
    void showMainWindow(HWND window, int showCommand = SW_SHOWNORMAL);

    // The real help system's viewer process (tests replace the way it starts programs). A
    // viewer that cannot be started is reported in a warning box, now or (when the desktop's
    // shell was asked to start it) once that has failed.
    HelpViewerProcess& helpViewer() { return helpViewer_; }

private:
    static LRESULT CALLBACK ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK postProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void showModalBox(const MessageBoxRequest& request) override;
    void showHelp(const HelpRequest& request) override;
    void postToEventLoop() override;

    HINSTANCE instance_;
    HWND owner_ = nullptr;
    HWND postWindow_ = nullptr;  // message-only: the posted work arrives here
    HWND mainWindow_ = nullptr;
    HelpViewerProcess helpViewer_;
};

}  // namespace platform::win32
