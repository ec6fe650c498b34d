#pragma once

#include <concepts>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/ui/help_command.h"
#include "platform/ui/lifetime_token.h"
#include "platform/ui/message_box_request.h"

namespace platform {

// The application title of both editions: the caption of every error box, and the text that
// task bars show on the program's button. Window titles are the windows' own captions alone.
inline constexpr char applicationTitle[] = "TComPort ver. 2.10 example";

// What the application object of every front-end does the same way: the title, the error
// guard and its error box, message boxes and help requests through sinks that tests replace,
// and work posted to the event loop. Each front-end's Application derives from it and gives
// the toolkit's parts: a modal message box, a call posted to its event loop, the help viewer.
//
// No exception may cross a toolkit's event loop, so every entry point of a window's handler
// runs under guard() (or is connected through guarded()): an exception that escapes the
// handler is shown as one modal error box, and the program carries on.
//
// One object per process, created first and living until exit; UI thread only.
class ApplicationCore {
public:
    ApplicationCore(const ApplicationCore&) = delete;
    ApplicationCore& operator=(const ApplicationCore&) = delete;

    std::string title() const { return applicationTitle; }

    // Runs one handler. When an exception escapes it, shows it in the error box and returns
    // false; true when the handler returned normally. Either way the program carries on.
    bool guard(const std::function<void()>& handler);

    // `handler` wrapped in guard(), for a toolkit's signal or a window message:
    //   connect(button, &QPushButton::clicked, app.guarded([&] { form.Button1Click(); }));
    // The wrapper takes the arguments the handler takes (a toolkit that tries a signal's
    // arguments and then fewer finds the handler's own); the application must outlive it.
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
    // with the full-stop rule (errorBoxText), the error icon, one OK button, the title as
    // caption.
    void showError(const std::exception_ptr& error);

    // Shows an error that arose outside a handler (a serial event) as showError() does, once
    // the current event has been handled, so that no modal box runs inside the event that
    // raised it; nothing is shown when `windowExists`, asked then, says that the window it
    // concerns is gone.
    void showErrorLater(const std::exception_ptr& error, std::function<bool()> windowExists);

    // Runs `work` from the event loop once the current event has been handled, under guard(),
    // in the order posted: one piece per turn of the loop, so that a modal box that a piece
    // shows, which runs a loop of its own, may meet the pieces posted after it.
    void post(std::function<void()> work);

    // post() for work that concerns `owner`: dropped when the owner of the token is gone by
    // then.
    void post(const LifetimeToken& owner, std::function<void()> work);

    // Every message box of the program (the error box and the messages about help) goes
    // through this sink; the real one is the toolkit's modal box. Tests install a recorder. An
    // empty sink restores the real one.
    void setMessageBoxSink(MessageBoxSink sink) { messageBoxSink_ = std::move(sink); }
    void showMessageBox(const MessageBoxRequest& request);

    // The help file that helpCommand() hands on (UTF-8 path).
    void setHelpFile(std::string path) { helpFile_ = std::move(path); }
    const std::string& helpFile() const { return helpFile_; }

    // Asks the help system for `command` on the help file and returns at once. The program
    // does not check that the file exists: the help viewer, a program of its own, reports a
    // missing or unreadable file itself. What the front-end's viewer cannot do is reported in
    // a warning box; the program carries on either way.
    void helpCommand(HelpCommand command, int data);

    // Replaces the help system (tests); an empty handler restores the real viewer.
    void setHelpHandler(HelpHandler handler) { helpHandler_ = std::move(handler); }

protected:
    ApplicationCore();
    virtual ~ApplicationCore();

    // The one that exists. Precondition: one does.
    static ApplicationCore& current();

    // The toolkit's parts. Shows the box modally over the active window and returns when the
    // user has closed it.
    virtual void showModalBox(const MessageBoxRequest& request) = 0;
    // Hands the request to the toolkit's help viewer and returns at once.
    virtual void showHelp(const HelpRequest& request) = 0;
    // Asks the event loop to call runPosted() once, after the current event.
    virtual void postToEventLoop() = 0;

    // Runs the piece posted first, if one is still waiting.
    void runPosted();

private:
    std::deque<std::function<void()>> posted_;
    MessageBoxSink messageBoxSink_;
    HelpHandler helpHandler_;
    std::string helpFile_;
};

}  // namespace platform
