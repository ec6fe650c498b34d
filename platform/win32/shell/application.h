#pragma once

#include <concepts>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include <windows.h>

#include "platform/ui/help_command.h"
#include "platform/win32/shell/help_viewer_process.h"
#include "platform/win32/shell/message_box.h"

namespace platform::win32 {

// The application title of both editions: the caption of every error box and the text of
// the task bar button. Window titles are the windows' own captions alone.
inline constexpr char applicationTitle[] = "TComPort ver. 2.10 example";

// One request to the help system: the help file as the program set it, and the command.
struct HelpRequest {
    std::string helpFile;  // UTF-8 path
    HelpCommand command = HelpCommand::Contents;
    int data = 0;

    friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

// Where help requests go. The real one starts the system's help viewer as a process of its
// own (HelpViewerProcess); tests put a recorder in its place.
using HelpHandler = std::function<void(const HelpRequest&)>;

// The application object of the Win32 front-end: the program instance, the title, the
// application-wide error box, the help file and its viewer, the main window and the task bar
// button.
//
// The task bar button is that of a window of its own, captioned with the title and never
// seen: main windows are created owned by it (ownerWindow()), so that they have no button of
// their own, and minimising or restoring through either window does both.
//
// No exception may cross the message loop, so every handler that a window message runs goes
// through guard() (or guarded()): an escaped exception is shown as one modal error box and
// the program carries on.
//
// One object per process, created first and living until exit; UI thread only.
class Application {
public:
    explicit Application(HINSTANCE instance = GetModuleHandleW(nullptr));
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one that exists. Precondition: one does.
    static Application& instance();

    HINSTANCE programInstance() const { return instance_; }
    std::string title() const { return applicationTitle; }

    // The owner of main windows, which holds the task bar button.
    HWND ownerWindow() const { return owner_; }

    // Runs one handler. When an exception escapes it, shows it in the error box and returns
    // false; true when the handler returned normally.
    bool guard(const std::function<void()>& handler);

    // `handler` wrapped in guard(); the Application must outlive the wrapper.
    template <class Handler>
    auto guarded(Handler handler)
    {
        return [this, handler = std::move(handler)]<class... Args>(Args&&... args) mutable
                   requires std::invocable<Handler&, Args...>
        {
            guard([&] { handler(std::forward<Args>(args)...); });
        };
    }

    // Shows an exception caught elsewhere as the error box shows an escaped one: its message
    // with the full-stop rule, the error icon, one OK button, the title as caption.
    void showError(const std::exception_ptr& error);

    // Shows an error that arose outside a handler (a serial event) once the current message
    // has been handled, so that no modal box runs inside the event that raised it; nothing is
    // shown when `window`, the window it concerns, is gone by then.
    void showErrorLater(const std::exception_ptr& error, HWND window);

    // Runs `work` from the message loop once the current message has been handled, in the
    // order posted, under guard().
    void post(std::function<void()> work);

    // Every message box of the program goes through this sink; the real one is
    // showModalMessageBox. An empty sink restores the real one.
    void setMessageBoxSink(MessageBoxSink sink);
    void showMessageBox(const MessageBoxRequest& request);

    // The main window: closing it ends the program (its WM_DESTROY posts the quit).
    void setMainWindow(HWND window) { mainWindow_ = window; }
    HWND mainWindow() const { return mainWindow_; }

    // Minimises the program: the task bar button's window, and with it the windows it owns.
    // Main windows do this for their own minimise command.
    void minimise() { ShowWindow(owner_, SW_MINIMIZE); }

    // Sets the main window, shows and activates it. The event loop runs afterwards.
    void showMainWindow(HWND window, int showCommand = SW_SHOWNORMAL);

    // The help file that helpCommand() opens (UTF-8 path).
    void setHelpFile(std::string path) { helpFile_ = std::move(path); }
    const std::string& helpFile() const { return helpFile_; }

    // Asks the help system for `command` on the help file and returns at once. The program
    // does not check that the file exists: the viewer, a process of its own, reports that
    // itself. A viewer that cannot be started is reported in a warning box, now or (when the
    // desktop's shell was asked to start it) once that has failed; the program carries on.
    void helpCommand(HelpCommand command, int data);

    // Replaces the help system (tests); an empty handler restores the real viewer.
    void setHelpHandler(HelpHandler handler) { helpHandler_ = std::move(handler); }

    // The real help system's viewer process (tests replace the way it starts programs).
    HelpViewerProcess& helpViewer() { return helpViewer_; }

private:
    static LRESULT CALLBACK ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK postProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void runPosted();

    HINSTANCE instance_;
    HWND owner_ = nullptr;
    HWND postWindow_ = nullptr;  // message-only: the posted work arrives here
    std::deque<std::function<void()>> posted_;
    MessageBoxSink messageBoxSink_;
    HelpHandler helpHandler_;
    std::string helpFile_;
    HWND mainWindow_ = nullptr;
    HelpViewerProcess helpViewer_;
};

}  // namespace platform::win32
