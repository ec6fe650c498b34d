#pragma once

#include <functional>
#include <memory>

#include <windows.h>

#include "platform/ui/serial_watch.h"

namespace platform::win32 {

// The Win32 front-end's event loop, and the serial watch on it: one thread waits with
// MsgWaitForMultipleObjectsEx on the completion events of the watched lines and on the
// thread's window messages, so a line is handled as soon as its bytes arrive and nothing
// wakes while the line and the user are idle: no reader thread, no polling timer.
// Create, use and destroy on the UI thread; it must outlive every watch it gave. The tests
// derive a loop with time limits from it.
class EventLoop : public SerialWatch {
public:
    EventLoop();
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Messages the filter takes (IsDialogMessageW for a window with keyboard navigation)
    // are neither translated nor dispatched. Windows register and remove themselves.
    using MessageFilter = std::function<bool(MSG&)>;
    void addMessageFilter(HWND window, MessageFilter filter);
    void removeMessageFilter(HWND window);

    // Dispatches messages and line events until WM_QUIT; returns its exit code.
    int run();

    // Dispatches messages and line events until `done` returns true (a modal dialog's loop:
    // the lines keep being served meanwhile). A WM_QUIT met here is posted again and ends
    // this call, so the outer run() ends too.
    void runUntil(const std::function<bool()>& done);

protected:
    std::unique_ptr<Readiness> readiness(const SerialLine& line, std::function<void()> ready) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::win32
