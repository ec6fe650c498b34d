#pragma once

#include <functional>
#include <memory>

#include <windows.h>

#include "platform/ui/serial_watch.h"

namespace platform::win32 {

// The Win32 front-end's event loop, and the serial watch on it.
//
// A line's readiness reaches the UI thread as a posted message, so that every message loop
// serves the lines: this one, and the system's own modal loops (a message box, an open menu,
// a window being moved or sized), which wait for messages only and know nothing of the
// lines. One waiting thread per loop blocks on the read events of the watched lines; when a
// line's event is signalled, it posts one message to a hidden message-only window of the
// loop and waits on that line no more. The window procedure, on the UI thread, calls the
// line's callback, which reads, and then arms the line again: the thread waits on it anew,
// or, when input is still waiting, the line is called again after the messages that wait
// have had their turn. Nothing wakes while the lines and the user are idle: no polling
// timer. The waiting thread touches nothing of the UI thread's: it only waits and posts.
//
// The program's main() owns it, and hands it to the windows as their serial watch; the
// windows find it for their keyboard filters and modal loops as current(). Create, use and
// destroy on the UI thread; it must outlive every watch it gave and every window. The tests
// derive a loop with time limits from it.
class EventLoop : public SerialWatch {
public:
    EventLoop();
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The loop of this thread: the one made last that still exists. Throws std::logic_error
    // when there is none.
    static EventLoop& current();

    // Messages the filter takes (IsDialogMessageW for a window with keyboard navigation)
    // are neither translated nor dispatched. Windows register and remove themselves. Only
    // this loop applies them: a system modal loop has filters of its own.
    using MessageFilter = std::function<bool(MSG&)>;
    void addMessageFilter(HWND window, MessageFilter filter);
    void removeMessageFilter(HWND window);

    // Dispatches messages, the lines' among them, until WM_QUIT; returns its exit code. An
    // exception that escaped a line's callback, also in a system modal loop, is thrown from
    // here once its message has been handled.
    int run();

    // Dispatches messages until `done` returns true, which is asked at the start and after
    // each message (a modal dialog's loop: the lines keep being served meanwhile). A WM_QUIT
    // met here is posted again and ends this call, so the outer run() ends too. Throws as
    // run() does.
    void runUntil(const std::function<bool()>& done);

protected:
    std::unique_ptr<Readiness> readiness(const SerialLine& line, std::function<void()> ready) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::win32
