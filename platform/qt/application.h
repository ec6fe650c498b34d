#pragma once

#include "platform/qt/message_box.h"
#include "platform/ui/help_command.h"

#include <QPointer>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class QApplication;
class QObject;
class QWidget;

namespace platform {

class HelpViewerProcess;

// The application title of both editions: the caption of every error box, and the main
// window's icon text, which task bars show on its button. Window titles are the windows'
// own captions alone.
inline constexpr char applicationTitle[] = "TComPort ver. 2.10 example";

// One request to the help system: the help file as the program set it, and the command.
struct HelpRequest {
    std::string helpFile;  // UTF-8 path
    HelpCommand command = HelpCommand::Contents;
    int data = 0;

    friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

// Where help requests go. The real one hands them to the help viewer program; window tests put
// a recorder in its place.
using HelpHandler = std::function<void(const HelpRequest&)>;

// The application object of both editions: the Qt application with the title, the
// application-wide error box, the help file and the main window.
//
// Qt does not let an exception cross its event loop, so every entry point of a window's
// handler runs under guard() (or is connected through guarded()): an exception that escapes
// the handler is shown as one modal error box, and the program carries on.
//
// One object per process, created first in main() and living until exit; UI thread only.
class Application {
public:
    // Creates the Qt application, or takes over the one that already runs (tests create
    // their own). The programs take no arguments: Qt is given the program's name (argv[0])
    // alone, so its own options on the command line change nothing. A program started with
    // more rights than its user (secure execution) also ignores Qt's environment variables
    // that name code, styles or plugins, and loads plugins from Qt's installed folder only.
    Application(int argc, char** argv);
    // For tests: no command line.
    Application();
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one that exists. Precondition: one does.
    static Application& instance();

    std::string title() const { return applicationTitle; }

    // Runs one handler. When an exception escapes it, shows it in the error box and returns
    // false; true when the handler returned normally. Either way the program carries on.
    bool guard(const std::function<void()>& handler);

    // `handler` wrapped in guard(), for connecting to a Qt signal:
    //   connect(button, &QPushButton::clicked, app.guarded([&] { form.Button1Click(); }));
    // The wrapper takes the arguments the handler takes; the Application must outlive it.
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

    // Shows an error that arose outside a handler (a serial event) as showError() does, once
    // the current event has been handled, so that no modal box runs inside the event that
    // raised it; nothing is shown when `window`, the window it concerns, is gone by then.
    void showErrorLater(const std::exception_ptr& error, const QObject& window);

    // Every message box of the program (the error box and the messages about help) goes
    // through this sink; the real one is showModalMessageBox. Tests install a recorder. An
    // empty sink restores the real one.
    void setMessageBoxSink(MessageBoxSink sink);
    void showMessageBox(const MessageBoxRequest& request);

    // The main window. run() sets it; tests may set it directly.
    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const { return mainWindow_; }

    // Gives the main window the application title as its icon text, shows and activates it,
    // then runs the event loop until it closes. Returns the loop's exit code.
    int run(QWidget& mainWindow);

    // The help file that helpCommand() hands on (UTF-8 path).
    void setHelpFile(std::string path) { helpFile_ = std::move(path); }
    const std::string& helpFile() const { return helpFile_; }

    // Asks the help system for `command` on the help file and returns at once. The program
    // does not check that the file exists: the help viewer, a program of its own, reports a
    // missing or unreadable file with its own message box. A viewer that cannot be started,
    // or that fails while it shows the file (a crash on a damaged file), is reported with a
    // message box of the help system's caption; the program carries on either way.
    void helpCommand(HelpCommand command, int data);

    // Replaces the help system (tests); an empty handler restores the real viewer.
    void setHelpHandler(HelpHandler handler);

    // The help viewer program that the real help system starts: by default the one beside the
    // running program. Tests name the built one; takes effect for the next viewer started.
    void setHelpViewerProgram(std::string path);

    // The real help system's viewer process, once a request has reached it; null before.
    HelpViewerProcess* helpViewerProcess() const { return helpProcess_.get(); }

private:
    void showHelp(const HelpRequest& request);

    // The command line Qt gets, the program's name alone; Qt keeps both for its whole life.
    int toolkitArgumentCount_ = 1;
    char* toolkitArguments_[2] = {};
    std::unique_ptr<QApplication> ownedQt_;
    MessageBoxSink messageBoxSink_;
    HelpHandler helpHandler_;
    std::string helpFile_;
    std::string helpViewerProgram_;
    QPointer<QWidget> mainWindow_;
    std::unique_ptr<HelpViewerProcess> helpProcess_;
};

}  // namespace platform
